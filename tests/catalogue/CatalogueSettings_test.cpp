// Service addresses as settings: defaults point at the local service, the environment
// overrides them, unusable values fall back.
#include "catalogue/CatalogueSettings.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnv
{
public:
    // The old state is captured in the initialiser list, before qputenv in the body overwrites it.
    // An empty value sets the variable to an empty string and does not unset it.
    ScopedEnv(const char* name, const QByteArray& value) : name(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // Restoring the old value alone is not enough: a variable that was unset must become unset
        // again, or later tests would find it set.
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name;
    // qgetenv returns an empty array both for an unset and for an empty variable, so this flag
    // tells them apart.
    bool had;
    QByteArray old;
};

} // namespace

TEST(CatalogueSettings, DefaultsPointAtTheLocalServiceAndTheShopUsesHttps)
{
    const char* names[] = {"TESSALY_CATALOGUE_URL", "TESSALY_CATALOGUE_SITE_URL", "TESSALY_SHOP_URL",
                           "TESSALY_TRANSFER_TIMEOUT_MS"};
    // An override inherited from the shell would replace the defaults compared below, so the test
    // stops here instead of reporting misleading differences.
    for (const char* n : names)
        ASSERT_FALSE(qEnvironmentVariableIsSet(n)) << n;
    EXPECT_EQ(CatalogueSettings::productDetailUrl(), QStringLiteral("http://127.0.0.1:18660/ProductDetail.aspx?id="));
    EXPECT_EQ(CatalogueSettings::modelFileUrl(),
              QStringLiteral("http://127.0.0.1:18660/download/downloadmodelfile.aspx?id="));
    EXPECT_EQ(CatalogueSettings::houseTmplUrl(),
              QStringLiteral("http://127.0.0.1:18660/download/downloadroommodelfile.aspx?id="));
    EXPECT_EQ(CatalogueSettings::catalogueHomeUrl(), QStringLiteral("http://127.0.0.1:18660/tessaly/"));
    // Only the scheme and host are fixed here; the port may change without breaking the test.
    EXPECT_TRUE(CatalogueSettings::shopUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    EXPECT_EQ(CatalogueSettings::transferTimeoutMs(), CatalogueSettings::kDefaultTransferTimeoutMs);
}

TEST(CatalogueSettings, EnvironmentOverridesAndBadValuesFallBack)
{
    // The first two rows are accepted, and a trailing slash does not double the one before
    // ProductDetail.aspx. The others fall back to the default as a whole: wrong scheme, no scheme,
    // user and password, a query.
    struct Case
    {
        const char* value;
        const char* productDetail;
    } cases[] = {
        {"http://catalogue.example:8080", "http://catalogue.example:8080/ProductDetail.aspx?id="},
        {"https://catalogue.example/", "https://catalogue.example/ProductDetail.aspx?id="},
        {"ftp://catalogue.example", "http://127.0.0.1:18660/ProductDetail.aspx?id="},
        {"catalogue.example", "http://127.0.0.1:18660/ProductDetail.aspx?id="},
        {"http://user:pw@catalogue.example", "http://127.0.0.1:18660/ProductDetail.aspx?id="},
        {"http://catalogue.example/?x=1", "http://127.0.0.1:18660/ProductDetail.aspx?id="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnv env("TESSALY_CATALOGUE_URL", c.value);
        EXPECT_EQ(CatalogueSettings::productDetailUrl(), QString::fromLatin1(c.productDetail));
    }

    {
        ScopedEnv service("TESSALY_CATALOGUE_URL", "http://10.0.0.5:81");
        EXPECT_EQ(CatalogueSettings::catalogueHomeUrl(), QStringLiteral("http://10.0.0.5:81/tessaly/"));
        // The site address follows the service address until its own variable is set, which then
        // wins while both are present.
        ScopedEnv site("TESSALY_CATALOGUE_SITE_URL", "http://site.example");
        EXPECT_EQ(CatalogueSettings::catalogueHomeUrl(), QStringLiteral("http://site.example/tessaly/"));
    }
    {
        ScopedEnv shop("TESSALY_SHOP_URL", "https://shop.example");
        EXPECT_EQ(CatalogueSettings::shopUrl(), QStringLiteral("https://shop.example"));
    }
    {
        ScopedEnv host("TESSALY_CATALOGUE_NEWS_HOST", "news.example.com");
        EXPECT_EQ(CatalogueSettings::catalogueNewsHost(), QStringLiteral("news.example.com"));
        // The setting takes a bare host name, so a complete URL is rejected and the default host
        // returned.
        ScopedEnv bad("TESSALY_CATALOGUE_PRODUCT_HOST", "http://x/");
        EXPECT_EQ(CatalogueSettings::catalogueProductHost(), QStringLiteral("product.tessaly.localhost"));
    }
    // Only 250 is usable; text, a negative number and zero each give the default.
    for (const char* value : {"250", "abc", "-5", "0"}) {
        ScopedEnv timeout("TESSALY_TRANSFER_TIMEOUT_MS", value);
        EXPECT_EQ(CatalogueSettings::transferTimeoutMs(),
                  QByteArray(value) == "250" ? 250 : CatalogueSettings::kDefaultTransferTimeoutMs)
            << value;
    }
}
