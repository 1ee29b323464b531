#pragma once
#include <QString>

// Addresses of the catalogue web service, the catalogue site and the partner shop,
// and the time limit of every transfer. Each is a setting taken from the environment
// at the time of the call, with a built-in default that points at the local catalogue
// service of this machine (tools/catalogue-service, port 18660):
//
//   TESSALY_CATALOGUE_URL           catalogue service (descriptions, packages, templates)
//   TESSALY_CATALOGUE_SITE_URL      catalogue site of the web catalogue page (default: the service)
//   TESSALY_CATALOGUE_NEWS_HOST     host of the site's news pages (opened in the system browser)
//   TESSALY_CATALOGUE_PRODUCT_HOST  host of the site's product pages (likewise)
//   TESSALY_SHOP_URL                partner shop service (HTTPS by default)
//   TESSALY_SHOP_CA_FILE            extra CA certificate (PEM) trusted for the shop; by default
//                                   the local service's own certificate in the working folder
//   TESSALY_TRANSFER_TIMEOUT_MS     a transfer that receives nothing for this long fails
//
// A value that is not an http or https address (or not a positive number for the
// time-out) is ignored with a warning and the default is used.
class CatalogueSettings
{
public:
    static constexpr quint16 kDefaultServicePort = 18660;
    static constexpr quint16 kDefaultShopPort = 18661;
    static constexpr int kDefaultTransferTimeoutMs = 30000;

    // Scheme, host and port without a trailing "/".
    static QString catalogueServiceUrl();
    static QString catalogueSiteUrl();
    static QString shopUrl();

    // The three address prefixes; the product or template number follows "id=" directly.
    static QString productDetailUrl();   // ... + "/ProductDetail.aspx?id="
    static QString modelFileUrl();       // ... + "/download/downloadmodelfile.aspx?id="
    static QString houseTmplUrl();       // ... + "/download/downloadroommodelfile.aspx?id="

    static QString catalogueHomeUrl();   // catalogue site + "/tessaly/"
    static QString catalogueNewsHost();
    static QString catalogueProductHost();

    static int transferTimeoutMs();
    // A PEM file of certificates to trust for the shop besides the system's; relative
    // paths are taken from the working folder. Used only when the file exists.
    static QString shopCaCertificatesFile();

    // The address of a setting variable, or the default when unset or unusable.
    static QString baseUrlSetting(const char* variable, const QString& fallback);
};
