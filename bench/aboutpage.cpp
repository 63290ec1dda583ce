// sici-bench-aboutpage: the About page against a loopback server that never ends its reply,
// one case at a time: the reader's memory after SECONDS (or when the load ended), and the
// bytes the server got to send before the reader closed the connection. Then a page of one
// line without a place to break: the time the dialog takes to show it.
//   QT_QPA_PLATFORM=offscreen sici-bench-aboutpage [SECONDS]
#include "app/aboutdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

// A status line field of this process, in MB: "VmRSS" or "VmHWM".
double memoryMb(const QByteArray &field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

struct Server {
    pid_t pid = -1;
    int port = 0;
    int report = -1; // the child writes the bytes it sent here when the reader closes
};

// A child process that answers one request with head, then the pattern without end.
Server startServer(const QByteArray &head, const QByteArray &pattern) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    listen(listener, 1);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    int pipes[2];
    if (pipe(pipes) != 0)
        std::exit(1);
    Server server{fork(), ntohs(address.sin_port), pipes[0]};
    if (server.pid == 0) {
        signal(SIGPIPE, SIG_IGN);
        const int peer = accept(listener, nullptr, nullptr);
        char request[4096];
        (void)!read(peer, request, sizeof request);
        long long sent = 0;
        for (ssize_t n; sent < head.size() &&
                        (n = write(peer, head.constData() + sent, head.size() - sent)) > 0;)
            sent += n;
        const QByteArray block = pattern.repeated(65536 / std::max<qsizetype>(1, pattern.size()));
        for (ssize_t n; !block.isEmpty() && (n = write(peer, block.constData(), block.size())) > 0;)
            sent += n;
        (void)!write(pipes[1], &sent, sizeof sent);
        _exit(0);
    }
    close(listener);
    close(pipes[1]);
    return server;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    std::printf("%-24s %10s %12s %10s %10s\n", "case", "ended (s)", "sent (MB)", "peak MB",
                "now MB");
    for (const auto &[name, head, pattern] :
         {std::tuple{"endless header line", QByteArray("HTTP/1.1 200 OK\r\nX-Long: "),
                     QByteArray("x")},
          std::tuple{"endless header lines", QByteArray("HTTP/1.1 200 OK\r\n"),
                     QByteArray("X-Many: y\r\n")},
          std::tuple{"endless chunk-size line", chunked, QByteArray("1")},
          std::tuple{"one-byte chunks", chunked, QByteArray("1\r\nx\r\n")}}) {
        const double before = memoryMb("VmRSS");
        const Server server = startServer(head, pattern);
        QElapsedTimer timer;
        timer.start();
        double ended = -1;
        {
            AboutDialog about(nullptr, QStringLiteral("http://127.0.0.1:%1").arg(server.port));
            while (timer.elapsed() < seconds * 1000) {
                QTest::qWait(100);
                if (waitpid(server.pid, nullptr, WNOHANG) == server.pid) {
                    ended = timer.elapsed() / 1000.0;
                    break;
                }
            }
            std::printf("%-24s %10s", name,
                        ended < 0 ? "no" : QByteArray::number(ended, 'f', 1).constData());
            std::fflush(stdout);
        }
        if (ended < 0) {
            kill(server.pid, SIGKILL);
            waitpid(server.pid, nullptr, 0);
        }
        long long sent = 0;
        const bool told = read(server.report, &sent, sizeof sent) == sizeof sent;
        close(server.report);
        std::printf(" %12s %10.0f %10.0f  (%.0f MB before)\n",
                    told ? QByteArray::number(sent / 1e6, 'f', 1).constData() : "-",
                    memoryMb("VmHWM"), memoryMb("VmRSS"), before);
        std::fflush(stdout);
    }

    // A page of one line without a place to break: how long the dialog takes to show it.
    for (const int kib : {300, 1024, 8191}) {
        const QByteArray body =
            "<html><body><p>" + QByteArray(kib * 1024, 'a') + "</p></body></html>";
        const Server server =
            startServer("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\n\r\n" + body,
                        {});
        QElapsedTimer timer;
        timer.start();
        AboutDialog about(nullptr, QStringLiteral("http://127.0.0.1:%1").arg(server.port));
        while (about.pageView->document()->isEmpty())
            QTest::qWait(1);
        const qint64 loaded = timer.restart();
        about.show();
        about.repaint();
        QApplication::processEvents();
        std::printf("a page of one line, %5d KiB: loaded in %lld ms, shown in %lld ms\n", kib,
                    loaded, timer.elapsed());
        std::fflush(stdout);
        waitpid(server.pid, nullptr, 0);
        close(server.report);
    }
    return 0;
}
