/*
 * Supplies the catalogue's addresses, host names, transfer timeout and certificate path from
 * environment variables, with built-in defaults. Variables are read anew on each call and trimmed,
 * and a blank one counts as unset. Addresses, host names and the timeout are also checked; a bad
 * value logs a warning and gives way to the default. Page and download addresses are a checked
 * base with a path appended.
 */
#include "catalogue/CatalogueSettings.h"

#include <QUrl>
#include <QtGlobal>

namespace {

QString defaultServiceUrl()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(CatalogueSettings::kDefaultServicePort);
}

QString hostSetting(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable).trimmed();
    if (value.isEmpty())
        return fallback;
    // A host name only: no scheme, path or blanks.
    for (const QChar c : value) {
        // A colon is refused too, so a name with a port falls back as well.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-'))) {
            qWarning("%s is not a host name; using %s", variable, qPrintable(fallback));
            return fallback;
        }
    }
    return value;
}

} // namespace

QString CatalogueSettings::baseUrlSetting(const char* variable, const QString& fallback)
{
    QString value = qEnvironmentVariable(variable).trimmed();
    if (value.isEmpty())
        return fallback;
    // Callers append paths that begin with a slash, so trailing ones would be doubled.
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A path in the base is allowed, but a query or fragment would swallow whatever is appended
    // after it.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        // Names the variable and not its value, which keeps a password in a refused address out of
        // the log.
        qWarning("%s is not an http or https address; using %s", variable, qPrintable(fallback));
        return fallback;
    }
    return value;
}

QString CatalogueSettings::catalogueServiceUrl()
{
    return baseUrlSetting("TESSALY_CATALOGUE_URL", defaultServiceUrl());
}

QString CatalogueSettings::catalogueSiteUrl()
{
    // Falls back in two stages: the site's own variable, then the service address with its own
    // default. The fallback is evaluated first, so a bad service variable is warned about even
    // when the site variable is set.
    return baseUrlSetting("TESSALY_CATALOGUE_SITE_URL", catalogueServiceUrl());
}

QString CatalogueSettings::shopUrl()
{
    return baseUrlSetting("TESSALY_SHOP_URL", QStringLiteral("https://127.0.0.1:%1").arg(kDefaultShopPort));
}

QString CatalogueSettings::productDetailUrl()
{
    // Ends at the id parameter, so the caller has to append the id.
    return catalogueServiceUrl() + QStringLiteral("/ProductDetail.aspx?id=");
}

QString CatalogueSettings::modelFileUrl()
{
    return catalogueServiceUrl() + QStringLiteral("/download/downloadmodelfile.aspx?id=");
}

QString CatalogueSettings::houseTmplUrl()
{
    return catalogueServiceUrl() + QStringLiteral("/download/downloadroommodelfile.aspx?id=");
}

QString CatalogueSettings::catalogueHomeUrl()
{
    return catalogueSiteUrl() + QStringLiteral("/tessaly/");
}

QString CatalogueSettings::catalogueNewsHost()
{
    return hostSetting("TESSALY_CATALOGUE_NEWS_HOST", QStringLiteral("news.tessaly.localhost"));
}

QString CatalogueSettings::catalogueProductHost()
{
    return hostSetting("TESSALY_CATALOGUE_PRODUCT_HOST", QStringLiteral("product.tessaly.localhost"));
}

int CatalogueSettings::transferTimeoutMs()
{
    const QString value = qEnvironmentVariable("TESSALY_TRANSFER_TIMEOUT_MS").trimmed();
    if (value.isEmpty())
        return kDefaultTransferTimeoutMs;
    bool ok = false;
    const int ms = value.toInt(&ok);
    // Catches text such as 30s and numbers too large for an int, as well as zero and negatives.
    if (!ok || ms <= 0) {
        qWarning("TESSALY_TRANSFER_TIMEOUT_MS is not a positive number; using %d", kDefaultTransferTimeoutMs);
        return kDefaultTransferTimeoutMs;
    }
    return ms;
}

QString CatalogueSettings::shopCaCertificatesFile()
{
    const QString value = qEnvironmentVariable("TESSALY_SHOP_CA_FILE").trimmed();
    // The path is passed on without a check that the file exists, and the relative default depends
    // on the working directory.
    return value.isEmpty() ? QStringLiteral("./catalogue/tls/localhost.crt") : value;
}
