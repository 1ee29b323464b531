// The local catalogue service: serves a catalogue folder on 127.0.0.1.
//   tessaly-catalogue-service <folder> [port]
// Port 0 takes a free port; without a port the program's default (18660) is used.
// --request-deadline-ms and --max-connections-per-peer bound slow and crowding clients.
// When the folder holds tls/localhost.crt and tls/localhost.key (or --tls-cert and
// --tls-key name a certificate), the same answers are also served over HTTPS on the
// shop port (default 18661), where the program reaches the partner shop.
#include "CatalogueService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

// Turns the command line into settings, starts the listeners and then hands the thread to the
// event loop. Arguments are checked first, and a bad one ends the run with 2 before any port is
// opened; a listener that cannot start ends it with 1. Limits and faults go into the service
// before it listens, plain HTTP comes up before HTTPS, and the addresses are printed once their
// listener is up.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-catalogue-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a Tessaly catalogue folder on 127.0.0.1."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The catalogue folder."));
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("The port (default 18660, 0 for a free one)."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    const QCommandLineOption delay(QStringLiteral("delay-ms"), QStringLiteral("Delay of every GET answer."),
                                   QStringLiteral("ms"));
    const QCommandLineOption jitter(QStringLiteral("jitter-ms"), QStringLiteral("Random extra delay of GET answers."),
                                    QStringLiteral("ms"));
    const QCommandLineOption ignoreRanges(QStringLiteral("ignore-ranges"), QStringLiteral("Answer 200 to ranged GETs."));
    const QCommandLineOption dropBodies(QStringLiteral("drop-bodies"), QStringLiteral("Cut every GET body short."));
    const QCommandLineOption noLength(QStringLiteral("no-head-length"), QStringLiteral("HEAD answers without length."));
    const QCommandLineOption lastModified(QStringLiteral("last-modified"),
                                          QStringLiteral("Last-Modified text of every file answer."),
                                          QStringLiteral("text"));
    const QCommandLineOption shopPort(QStringLiteral("shop-port"), QStringLiteral("The HTTPS port (default 18661)."),
                                      QStringLiteral("port"), QStringLiteral("18661"));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"), QStringLiteral("PEM certificate for HTTPS."),
                                     QStringLiteral("file"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"), QStringLiteral("PEM private key for HTTPS."),
                                    QStringLiteral("file"));
    // Supplies both the help texts and the default values of the two limit options, so changing a
    // number in ConnectionLimits changes them here too. The defaults then pass through the same
    // parsing and checks as typed values.
    const ConnectionLimits defaults;
    const QCommandLineOption deadline(
        QStringLiteral("request-deadline-ms"),
        QStringLiteral("Time a request's head and body may take from its first byte (default %1).")
            .arg(defaults.requestDeadlineMs),
        QStringLiteral("ms"), QString::number(defaults.requestDeadlineMs));
    const QCommandLineOption perPeer(
        QStringLiteral("max-connections-per-peer"),
        QStringLiteral("Open connections one address may hold (default %1).").arg(defaults.maxConnectionsPerPeer),
        QStringLiteral("count"), QString::number(defaults.maxConnectionsPerPeer));
    parser.addOptions({quiet, delay, jitter, ignoreRanges, dropBodies, noLength, lastModified, shopPort, tlsCert, tlsKey,
                       deadline, perPeer});
    // Ends the process itself on --help or an unknown option, so the code below sees only options
    // that were declared above.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "usage: tessaly-catalogue-service <folder> [port]\n");
        return 2;
    }
    const QString folder = args.at(0);
    if (!QDir(folder).exists()) {
        std::fprintf(stderr, "no catalogue folder %s\n", qPrintable(folder));
        return 2;
    }
    // Starts true because toUInt() runs only when a port was given. With the folder alone, 18660
    // passes the check below, so args.at(1) in its message is reached only when that argument
    // exists.
    bool ok = true;
    const uint port = args.size() > 1 ? args.at(1).toUInt(&ok) : 18660u;
    // The range matters because of the later cast to quint16: 70000 parses well, but would wrap to
    // 4464 and open another port than the one asked for.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "not a port: %s\n", qPrintable(args.at(1)));
        return 2;
    }

    ConnectionLimits limits;
    limits.requestDeadlineMs = parser.value(deadline).toInt(&ok);
    // Zero is turned away as well, since a timer of 0 ms fires as soon as the event loop runs.
    if (!ok || limits.requestDeadlineMs <= 0) {
        std::fprintf(stderr, "not a deadline in milliseconds: %s\n", qPrintable(parser.value(deadline)));
        return 2;
    }
    limits.maxConnectionsPerPeer = parser.value(perPeer).toInt(&ok);
    // With a count of 0 the guard's test, connections held >= limit, would hold for the first
    // connection already, and every client would get 503.
    if (!ok || limits.maxConnectionsPerPeer <= 0) {
        std::fprintf(stderr, "not a connection count: %s\n", qPrintable(parser.value(perPeer)));
        return 2;
    }

    CatalogueService service(folder);
    service.setConnectionLimits(limits);
    CatalogueService::Faults faults;
    faults.getDelayMs = parser.value(delay).toInt();
    faults.getJitterMs = parser.value(jitter).toInt();
    faults.ignoreRanges = parser.isSet(ignoreRanges);
    faults.dropBodies = parser.isSet(dropBodies);
    // Set only on request; otherwise headLength keeps the default that Faults gives it.
    if (parser.isSet(noLength))
        faults.headLength = CatalogueService::Length::Missing;
    faults.lastModified = parser.value(lastModified);
    service.setFaults(faults);
    service.setVerbose(!parser.isSet(quiet));
    // A result of 0 means failure, even when port 0 was asked for.
    if (service.listen(quint16(port)) == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("Tessaly catalogue service: %s at %s/tessaly/\n", qPrintable(service.folder()),
                qPrintable(service.baseUrl()));

    // Naming either file switches off the folder's pair for both: a certificate given alone is not
    // completed with tls/localhost.key.
    const bool explicitTls = parser.isSet(tlsCert) || parser.isSet(tlsKey);
    const QString certificate =
        explicitTls ? parser.value(tlsCert) : QDir(folder).filePath(QStringLiteral("tls/localhost.crt"));
    const QString key = explicitTls ? parser.value(tlsKey) : QDir(folder).filePath(QStringLiteral("tls/localhost.key"));
    // Named files skip the existence test, so they never end in the branch that goes on with HTTP
    // alone. The folder's pair counts only when both files are there.
    if (explicitTls || (QFile::exists(certificate) && QFile::exists(key))) {
        const uint tlsPort = parser.value(shopPort).toUInt(&ok);
        // The order of the tests keeps listenTls() from being called with a port that did not
        // parse or would wrap in the cast.
        if (!ok || tlsPort > 65535 || service.listenTls(certificate, key, quint16(tlsPort)) == 0) {
            std::fprintf(stderr, "cannot serve HTTPS on 127.0.0.1:%s with %s\n", qPrintable(parser.value(shopPort)),
                         qPrintable(certificate));
            return 1;
        }
        std::printf("Partner shop over HTTPS at %s/external/\n", qPrintable(service.tlsBaseUrl()));
    } else {
        std::printf("No certificate in %s: HTTPS is not served\n", qPrintable(QDir(folder).filePath(QStringLiteral("tls"))));
    }
    // Output to a pipe is buffered in full and exec() blocks, so without this a program waiting to
    // read the chosen address might not see it while the service runs.
    std::fflush(stdout);
    return app.exec();
}
