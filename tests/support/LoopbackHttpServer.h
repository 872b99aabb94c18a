#pragma once
// A small HTTP server on 127.0.0.1 for tests. It answers one connection per
// scripted reply, in order, and then stops accepting; every wait is bounded
// and the destructor ends everything, so no test can hang on it.
//
// A reply may be held back until Release() (or until the client gives up), or
// be an endless body that flows until the client stops reading.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct LoopbackReply {
    std::string raw;      // status line, headers and body as sent
    bool held = false;    // sent only after Release()
    bool endless = false; // after `raw`, body bytes until the client stops
};

inline std::string HttpReply(const std::string& body, const std::string& status = "200 OK",
                             const std::string& extraHeaders = "")
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
}

// A port on 127.0.0.1 where nothing listens.
inline unsigned short UnusedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::vector<LoopbackReply> replies) : m_replies(std::move(replies))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    unsigned short Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    void Release() { m_released = true; }

    // The request heads received so far (request line and headers).
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Waits until `count` requests have arrived; false after the time-out.
    bool WaitForRequests(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
    }
    // Waits until every reply has been dealt with; false after the time-out.
    bool WaitUntilDone(std::chrono::seconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_done; });
    }

private:
    static constexpr int kStepMs = 20;
    static constexpr std::size_t kMaxHeadBytes = 64 * 1024;
    static constexpr std::size_t kMaxEndlessBytes = 256u * 1024 * 1024;

    // Waits for the event on fd in short steps; false on stop, time-out or hang-up.
    bool WaitFor(int fd, short events, int timeoutMs) const
    {
        for (int waited = 0; waited < timeoutMs && !m_stop; waited += kStepMs) {
            pollfd entry{fd, events, 0};
            const int ready = ::poll(&entry, 1, kStepMs);
            if (ready > 0)
                return (entry.revents & events) != 0;
            if (ready < 0)
                return false;
        }
        return false;
    }

    void Serve()
    {
        for (const LoopbackReply& reply : m_replies) {
            if (!WaitFor(m_listener, POLLIN, 30000))
                break;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                break;
            Answer(client, reply);
            ::close(client);
        }
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }

    void Answer(int client, const LoopbackReply& reply)
    {
        RecordRequest(ReadHead(client));
        if (reply.held && !WaitForReleaseOrHangUp(client))
            return;
        if (!SendAll(client, reply.raw))
            return;
        if (reply.endless)
            SendEndless(client);
        ::shutdown(client, SHUT_WR);
    }

    std::string ReadHead(int client) const
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHeadBytes) {
            if (!WaitFor(client, POLLIN, 10000))
                break;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        return head;
    }

    void RecordRequest(const std::string& head)
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(head);
        m_changed.notify_all();
    }

    // True once released; false when the client closed first or the server stops.
    bool WaitForReleaseOrHangUp(int client) const
    {
        while (!m_released && !m_stop) {
            pollfd entry{client, POLLIN, 0};
            if (::poll(&entry, 1, kStepMs) > 0)
                return m_released; // anything readable now is the client closing
        }
        return m_released;
    }

    static bool SendAll(int client, const std::string& data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    void SendEndless(int client) const
    {
        const std::string chunk(16 * 1024, 'x');
        for (std::size_t sent = 0; sent < kMaxEndlessBytes && !m_stop; sent += chunk.size())
            if (!WaitFor(client, POLLOUT, 10000) || !SendAll(client, chunk))
                return;
    }

    std::vector<LoopbackReply> m_replies;
    int m_listener = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    bool m_done = false;
    std::thread m_thread;
};
