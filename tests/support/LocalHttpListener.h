#pragma once

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// An HTTP listener on 127.0.0.1 for tests that show nothing reaches out. It
// logs every connection and the request line it received, and either answers
// each request with a fixed body or never answers (the connection stays open
// until the listener is destroyed, which closes it, so a client that did
// connect is released then). Everything it does is bounded by its own
// lifetime.
class LocalHttpListener
{
  public:
    enum class Mode { Answer, NeverAnswer };

    explicit LocalHttpListener(Mode mode, QByteArray body = QByteArray())
        : m_mode(mode), m_body(std::move(body))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 16) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    ~LocalHttpListener()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int client : m_held)
            ::close(client);
        if (m_socket >= 0)
            ::close(m_socket);
    }

    LocalHttpListener(const LocalHttpListener&) = delete;
    LocalHttpListener& operator=(const LocalHttpListener&) = delete;

    bool listening() const { return m_port != 0; }
    // "http://127.0.0.1:<port>" followed by the path.
    QByteArray url(const QByteArray& path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_port) + path;
    }
    // One entry per connection: its request line, or "" when it sent none.
    QList<QByteArray> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

  private:
    void run()
    {
        while (!m_stop) {
            pollfd listener{m_socket, POLLIN, 0};
            if (::poll(&listener, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const QByteArray request = readRequest(client);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests << request.left(request.indexOf('\r'));
            }
            if (m_mode == Mode::NeverAnswer) {
                m_held.push_back(client);
                continue;
            }
            const QByteArray reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                     QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                                     m_body;
            (void)!::write(client, reply.constData(), size_t(reply.size()));
            ::close(client);
        }
    }

    // The request head, waiting at most a second for it.
    QByteArray readRequest(int client) const
    {
        QByteArray request;
        for (int i = 0; i < 20 && !request.contains("\r\n\r\n") && request.size() < 8192; ++i) {
            pollfd in{client, POLLIN, 0};
            if (::poll(&in, 1, 50) <= 0)
                continue;
            char buffer[1024];
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        return request;
    }

    Mode m_mode;
    QByteArray m_body;
    int m_socket = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int> m_held;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
};
