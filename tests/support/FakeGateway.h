// A fake Internet gateway on 127.0.0.1 for the router client's tests and for whole-program
// tests: an HTTP server with a device description and a WAN connection service that
// answers GetStatusInfo and GetExternalIPAddress as the test says at the moment the
// question comes (any other action: a fault), and an SSDP
// responder on a UDP port of its own that replies to every M-SEARCH with the LOCATIONs the
// test chooses. Counters of what it received let a test wait for a positive sign.
//
//     TFakeGateway gateway;                   // replies to searches with DescriptionUrl()
//     gateway.AnswerConnected(3600);
//     options.SearchAddress = "127.0.0.1";
//     options.SearchPort = gateway.SsdpPort();
//
// Self-contained (Winsock and the standard library only), header only.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace quorvel::test {

class TFakeGateway {
public:
    static constexpr char kDescriptionPath[] = "/rootDesc.xml";
    static constexpr char kControlPath[] = "/ctl/IPConn";
    static constexpr char kWanIp1[] = "urn:schemas-upnp-org:service:WANIPConnection:1";
    static constexpr char kName[] = "Fake Gateway";

    // How the fake frames the bodies it sends (the description's and the answers').
    enum class TFraming { Length, Chunked, ToClose };

    // An IGD:1 description as gateways write them: other services first, and the WAN
    // connection service two embedded devices down. An empty urlBase leaves URLBase out.
    static std::string Description(const std::string& serviceType = kWanIp1, const std::string& controlUrl = kControlPath,
                                   const std::string& urlBase = "", const std::string& name = kName) {
        return "<?xml version=\"1.0\"?>\r\n"
               "<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\r\n" +
               (urlBase.empty() ? std::string() : " <URLBase>" + urlBase + "</URLBase>\r\n") +
               " <device>\r\n"
               "  <deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>\r\n"
               "  <friendlyName>" + name + "</friendlyName>\r\n"
               "  <manufacturer>Quorvel tests</manufacturer>\r\n"
               "  <modelName>Fake IGD</modelName>\r\n"
               "  <UDN>uuid:00000000-0000-0000-0000-000000000001</UDN>\r\n"
               "  <serviceList>\r\n"
               "   <service>\r\n"
               "    <serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1</serviceType>\r\n"
               "    <serviceId>urn:upnp-org:serviceId:L3Forwarding1</serviceId>\r\n"
               "    <controlURL>/ctl/L3F</controlURL>\r\n"
               "    <eventSubURL>/evt/L3F</eventSubURL>\r\n"
               "    <SCPDURL>/L3F.xml</SCPDURL>\r\n"
               "   </service>\r\n"
               "  </serviceList>\r\n"
               "  <deviceList>\r\n"
               "   <device>\r\n"
               "    <deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>\r\n"
               "    <friendlyName>WANDevice</friendlyName>\r\n"
               "    <UDN>uuid:00000000-0000-0000-0000-000000000002</UDN>\r\n"
               "    <serviceList>\r\n"
               "     <service>\r\n"
               "      <serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>\r\n"
               "      <serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId>\r\n"
               "      <controlURL>/ctl/CmnIfCfg</controlURL>\r\n"
               "      <eventSubURL>/evt/CmnIfCfg</eventSubURL>\r\n"
               "      <SCPDURL>/WANCfg.xml</SCPDURL>\r\n"
               "     </service>\r\n"
               "    </serviceList>\r\n"
               "    <deviceList>\r\n"
               "     <device>\r\n"
               "      <deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>\r\n"
               "      <friendlyName>WANConnectionDevice</friendlyName>\r\n"
               "      <UDN>uuid:00000000-0000-0000-0000-000000000003</UDN>\r\n"
               "      <serviceList>\r\n"
               "       <service>\r\n"
               "        <serviceType>" + serviceType + "</serviceType>\r\n"
               "        <serviceId>urn:upnp-org:serviceId:WANConn1</serviceId>\r\n"
               "        <controlURL>" + controlUrl + "</controlURL>\r\n"
               "        <eventSubURL>/evt/IPConn</eventSubURL>\r\n"
               "        <SCPDURL>/WANIPCn.xml</SCPDURL>\r\n"
               "       </service>\r\n"
               "      </serviceList>\r\n"
               "     </device>\r\n"
               "    </deviceList>\r\n"
               "   </device>\r\n"
               "  </deviceList>\r\n"
               "  <presentationURL>http://127.0.0.1/</presentationURL>\r\n"
               " </device>\r\n"
               "</root>\r\n";
    }

    // A GetStatusInfo response with these fields (XML, as given) inside.
    static std::string StatusEnvelope(const std::string& fields, const std::string& serviceType = kWanIp1) {
        return "<?xml version=\"1.0\"?>\r\n"
               "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>"
               "<u:GetStatusInfoResponse xmlns:u=\"" + serviceType + "\">" + fields +
               "</u:GetStatusInfoResponse></s:Body></s:Envelope>\r\n";
    }

    // A GetExternalIPAddress response with this text as the address.
    static std::string ExternalAddressEnvelope(const std::string& address, const std::string& serviceType = kWanIp1) {
        return "<?xml version=\"1.0\"?>\r\n"
               "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>"
               "<u:GetExternalIPAddressResponse xmlns:u=\"" + serviceType + "\"><NewExternalIPAddress>" + address +
               "</NewExternalIPAddress></u:GetExternalIPAddressResponse></s:Body></s:Envelope>\r\n";
    }

    // The three fields of a GetStatusInfo answer.
    static std::string StatusFields(const std::string& status, const std::string& uptime) {
        return "<NewConnectionStatus>" + status + "</NewConnectionStatus>"
               "<NewLastConnectionError>ERROR_NONE</NewLastConnectionError>"
               "<NewUptime>" + uptime + "</NewUptime>";
    }

    TFakeGateway() {
        InitializeCriticalSection(&lock_);
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        listener_ = Bind(SOCK_STREAM, httpPort_);
        if (listener_ != INVALID_SOCKET && listen(listener_, SOMAXCONN) != 0) httpPort_ = 0;
        udp_ = Bind(SOCK_DGRAM, ssdpPort_);
        description_ = Description();
        locations_ = {DescriptionUrl()};
        body_ = StatusEnvelope(StatusFields("Connected", "3600"));
        acceptThread_ = CreateThread(nullptr, 0, &TFakeGateway::AcceptThread, this, 0, nullptr);
        ssdpThread_ = CreateThread(nullptr, 0, &TFakeGateway::SsdpThread, this, 0, nullptr);
    }

    ~TFakeGateway() {
        SetEvent(stop_);  // every wait of the fake's threads gives way within 50 ms
        for (HANDLE thread : {acceptThread_, ssdpThread_}) {
            if (thread == nullptr) continue;
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        if (listener_ != INVALID_SOCKET) closesocket(listener_);
        if (udp_ != INVALID_SOCKET) closesocket(udp_);
        CloseHandle(stop_);
        WSACleanup();
        DeleteCriticalSection(&lock_);
    }
    TFakeGateway(const TFakeGateway&) = delete;
    TFakeGateway& operator=(const TFakeGateway&) = delete;

    // Zero when the port could not be had.
    unsigned short HttpPort() const { return httpPort_; }
    unsigned short SsdpPort() const { return ssdpPort_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(httpPort_) + path; }
    std::string DescriptionUrl() const { return Url(kDescriptionPath); }

    // ---- what the fake says; each takes effect for the next request ----

    // Served at kDescriptionPath.
    void SetDescription(const std::string& xml) { Set([&] { description_ = xml; }); }
    // Each M-SEARCH gets one reply per location, in this order; none: no reply.
    void SetSsdpLocations(const std::vector<std::string>& locations) { Set([&] { locations_ = locations; }); }
    void SetFraming(TFraming framing) { Set([&] { framing_ = framing; }); }

    // Connected, always with this uptime.
    void AnswerConnected(std::int64_t uptime) { Answer(TMode::Connected, uptime, false); }
    // Connected, with an uptime that starts at this value now and advances with real
    // time. A lower value than before is a reconnect.
    void AnswerConnectedSince(std::int64_t uptime) { Answer(TMode::Connected, uptime, true); }
    void AnswerDisconnected(const std::string& status = "Disconnected") {
        AnswerBody(StatusEnvelope(StatusFields(status, "0")));
    }
    // Exactly this body, with this status code.
    void AnswerBody(const std::string& body, int status = 200) {
        Set([&] {
            mode_ = TMode::Body;
            body_ = body;
            status_ = status;
        });
    }
    // A megabyte, as fast as the client takes it (with Length framing, declared at once).
    void AnswerHuge() { Answer(TMode::Huge, 0, false); }
    // The head, then one byte of body every 50 ms, without end (with Length framing, a
    // length within any cap is declared).
    void AnswerEndless() { Answer(TMode::Endless, 0, false); }
    // Holds the connection and never answers.
    void AnswerNothing() { Answer(TMode::Silent, 0, false); }
    // "HTTP/1.1 100 Continue" again and again, never the answer itself.
    void AnswerContinueForever() { Answer(TMode::Continues, 0, false); }
    // The answer to GetStatusInfo asked at this control path, whatever the others get.
    void AnswerAt(const std::string& path, const std::string& body) { Set([&] { answersAt_[path] = body; }); }

    // What GetExternalIPAddress gets, at any control path. At first a fault, as from a
    // gateway that does not know the action.
    void AnswerExternalAddress(const std::string& address) { AnswerExternalBody(ExternalAddressEnvelope(address)); }
    void AnswerExternalBody(const std::string& body, int status = 200) {
        Set([&] {
            externalMode_ = TMode::Body;
            externalBody_ = body;
            externalStatus_ = status;
        });
    }
    void AnswerExternalFault() { AnswerExternalBody(Fault(), 500); }
    void AnswerExternalNothing() { Set([&] { externalMode_ = TMode::Silent; }); }
    void AnswerExternalHuge() { Set([&] { externalMode_ = TMode::Huge; }); }

    // ---- what the fake received ----

    int Searches() const { return searches_; }
    int DescriptionRequests() const { return descriptionRequests_; }
    // Every SOAP question (POST), whatever its action.
    int StatusRequests() const { return statusRequests_; }
    int ExternalAddressRequests() const { return externalRequests_; }
    // Connections the client closed while the fake was still holding or sending its answer.
    int Hangups() const { return hangups_; }
    std::vector<std::string> SearchMessages() { return Copy(searchMessages_); }
    // Head and body of every HTTP request, in order of arrival.
    std::vector<std::string> Requests() { return Copy(requests_); }

private:
    enum class TMode { Connected, Body, Huge, Endless, Silent, Continues };
    static constexpr DWORD kSliceMs = 50;
    static constexpr std::size_t kMaxRequest = 64 * 1024;
    static constexpr std::size_t kHugeSize = 1024 * 1024;
    // Declared by an endless answer: small enough for any cap, and at a byte per 50 ms
    // ten minutes long.
    static constexpr std::size_t kDripSize = 12000;
    static constexpr std::size_t kMaxRecorded = 500;

    struct TConnection {
        TFakeGateway* self;
        SOCKET socket;
    };

    template <class F>
    void Set(F change) {
        EnterCriticalSection(&lock_);
        change();
        LeaveCriticalSection(&lock_);
    }

    void Answer(TMode mode, std::int64_t uptime, bool advancing) {
        Set([&] {
            mode_ = mode;
            uptime_ = uptime;
            advancing_ = advancing;
            since_ = GetTickCount64();
        });
    }

    std::vector<std::string> Copy(const std::vector<std::string>& texts) {
        EnterCriticalSection(&lock_);
        std::vector<std::string> copy = texts;
        LeaveCriticalSection(&lock_);
        return copy;
    }

    void Record(std::vector<std::string>& texts, const std::string& text) {
        Set([&] {
            if (texts.size() < kMaxRecorded) texts.push_back(text);
        });
    }

    static SOCKET Bind(int type, unsigned short& port) {
        SOCKET s = socket(AF_INET, type, type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        u_long on = 1;
        if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ioctlsocket(s, static_cast<long>(FIONBIO), &on) != 0) {
            if (s != INVALID_SOCKET) closesocket(s);
            return INVALID_SOCKET;
        }
        port = ntohs(address.sin_port);
        return s;
    }

    bool Stopping() const { return WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0; }

    // True when the socket is readable (or writable) within one slice.
    static bool Ready(SOCKET s, bool write, DWORD ms = kSliceMs) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval wait{0, static_cast<long>(ms * 1000)};
        return select(0, write ? nullptr : &set, write ? &set : nullptr, nullptr, &wait) > 0;
    }

    // Appends what arrives; false once the peer has closed, or on stop.
    bool Receive(SOCKET s, std::string& into) {
        while (!Stopping()) {
            if (!Ready(s, false)) continue;
            char buffer[4096];
            const int n = recv(s, buffer, sizeof buffer, 0);
            if (n > 0) {
                into.append(buffer, static_cast<std::size_t>(n));
                return true;
            }
            if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) return false;
        }
        return false;
    }

    // False once the peer is gone, or on stop.
    bool Send(SOCKET s, const std::string& data) {
        for (std::size_t sent = 0; sent < data.size();) {
            if (Stopping()) return false;
            const int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
                Ready(s, true);
            } else {
                return false;
            }
        }
        return true;
    }

    // True when the peer has closed its side (or reset), waiting up to one slice.
    static bool PeerGone(SOCKET s) {
        if (!Ready(s, false)) return false;
        char buffer[512];
        const int n = recv(s, buffer, sizeof buffer, 0);
        return n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
    }

    static std::string Head(int status, TFraming framing, std::size_t length) {
        std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                           "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n"
                           "Server: FakeOS/1.0 UPnP/1.1 FakeGateway/1.0\r\nConnection: close\r\n";
        if (framing == TFraming::Length) head += "Content-Length: " + std::to_string(length) + "\r\n";
        if (framing == TFraming::Chunked) head += "Transfer-Encoding: chunked\r\n";
        return head + "\r\n";
    }

    static std::string Chunk(const std::string& data) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx", data.size());
        return size + std::string("\r\n") + data + "\r\n";
    }

    // The whole body at once, in small chunks when chunked.
    static std::string Framed(const std::string& body, TFraming framing) {
        if (framing != TFraming::Chunked) return body;
        std::string framed;
        for (std::size_t at = 0; at < body.size(); at += 100) framed += Chunk(body.substr(at, 100));
        return framed + "0\r\n\r\n";
    }

    bool Reply(SOCKET s, int status, const std::string& body, TFraming framing) {
        return Send(s, Head(status, framing, body.size()) + Framed(body, framing));
    }

    static std::string Header(const std::string& head, const std::string& name) {
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos) return {};
        const std::size_t start = head.find_first_not_of(' ', at + name.size() + 3);
        const std::size_t end = head.find("\r\n", start);
        return head.substr(start, end - start);
    }

    void Serve(SOCKET s) {
        std::string request;
        std::size_t headEnd;
        while ((headEnd = request.find("\r\n\r\n")) == std::string::npos)
            if (request.size() > kMaxRequest || !Receive(s, request)) return;
        const std::string head = request.substr(0, headEnd + 2);
        const std::size_t length = static_cast<std::size_t>(std::atoll(Header(head, "content-length").c_str()));
        while (request.size() < headEnd + 4 + length)
            if (request.size() > kMaxRequest || !Receive(s, request)) return;
        Record(requests_, request);

        const std::size_t space = head.find(' ');
        const std::string method = head.substr(0, space);
        const std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);

        EnterCriticalSection(&lock_);
        const TFraming framing = framing_;
        const std::string description = description_;
        const TMode mode = mode_;
        const std::string body = body_;
        const int status = status_;
        const auto at = answersAt_.find(path);
        const std::string answerAt = at != answersAt_.end() ? at->second : std::string();
        const std::int64_t uptime =
            uptime_ + (advancing_ ? static_cast<std::int64_t>((GetTickCount64() - since_) / 1000) : 0);
        const TMode externalMode = externalMode_;
        const std::string externalBody = externalBody_;
        const int externalStatus = externalStatus_;
        LeaveCriticalSection(&lock_);

        bool done = true;
        if (method == "GET") {
            if (path == kDescriptionPath) {
                ++descriptionRequests_;
                done = Reply(s, 200, description, framing);
            } else {
                done = Reply(s, 404, "", TFraming::Length);
            }
        } else if (method == "POST") {
            ++statusRequests_;
            const std::string action = Header(head, "soapaction");
            const auto asks = [&](const std::string& name) {
                const std::string tail = "#" + name + "\"";
                return action.size() >= tail.size() && action.compare(action.size() - tail.size(), tail.size(), tail) == 0;
            };
            if (asks("GetExternalIPAddress")) {
                ++externalRequests_;
                done = Status(s, externalMode, externalBody, externalStatus, 0, framing);
            } else if (!asks("GetStatusInfo")) {
                done = Reply(s, 500, Fault(), framing);
            } else if (!answerAt.empty()) {
                done = Reply(s, 200, answerAt, framing);
            } else {
                done = Status(s, mode, body, status, uptime, framing);
            }
        } else {
            done = Reply(s, 405, "", TFraming::Length);
        }
        if (!done) return;
        // The client reads to the end and closes; anything more it sends is not looked at.
        shutdown(s, SD_SEND);
        for (int i = 0; i < 40 && !Stopping() && !PeerGone(s); ++i) {
        }
    }

    // False when the client went away first.
    bool Status(SOCKET s, TMode mode, const std::string& body, int status, std::int64_t uptime, TFraming framing) {
        switch (mode) {
            case TMode::Connected:
                return Reply(s, 200, StatusEnvelope(StatusFields("Connected", std::to_string(uptime))), framing);
            case TMode::Body:
                return Reply(s, status, body, framing);
            case TMode::Huge: {
                if (!Send(s, Head(200, framing, kHugeSize))) return Hangup();
                const std::string piece = "<x>" + std::string(8185, 'x') + "</x>";
                for (std::size_t sent = 0; sent < kHugeSize; sent += piece.size())
                    if (!Send(s, framing == TFraming::Chunked ? Chunk(piece) : piece)) return Hangup();
                return true;
            }
            case TMode::Endless:
                if (!Send(s, Head(200, framing, kDripSize))) return Hangup();
                while (!Stopping() && !PeerGone(s))
                    if (!Send(s, framing == TFraming::Chunked ? Chunk("x") : "x")) break;
                return Hangup();
            case TMode::Silent:
                while (!Stopping() && !PeerGone(s)) {
                }
                return Hangup();
            case TMode::Continues:
                while (!Stopping() && Send(s, "HTTP/1.1 100 Continue\r\n\r\n")) {
                }
                return Hangup();
        }
        return true;
    }

    bool Hangup() {
        if (!Stopping()) ++hangups_;
        return false;
    }

    static std::string Fault() {
        return "<?xml version=\"1.0\"?>\r\n"
               "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><s:Fault>"
               "<faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
               "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>401</errorCode>"
               "<errorDescription>Invalid Action</errorDescription></UPnPError>"
               "</detail></s:Fault></s:Body></s:Envelope>\r\n";
    }

    static DWORD WINAPI ConnectionThread(void* param) {
        auto* connection = static_cast<TConnection*>(param);
        connection->self->Serve(connection->socket);
        closesocket(connection->socket);
        delete connection;
        return 0;
    }

    // One thread per connection, so that a held answer holds nobody else.
    static DWORD WINAPI AcceptThread(void* param) {
        auto* self = static_cast<TFakeGateway*>(param);
        std::vector<HANDLE> threads;
        while (self->listener_ != INVALID_SOCKET && !self->Stopping()) {
            if (!Ready(self->listener_, false)) continue;
            SOCKET s = accept(self->listener_, nullptr, nullptr);
            if (s == INVALID_SOCKET) continue;
            u_long on = 1;
            ioctlsocket(s, static_cast<long>(FIONBIO), &on);
            auto* connection = new TConnection{self, s};
            HANDLE thread = CreateThread(nullptr, 0, &TFakeGateway::ConnectionThread, connection, 0, nullptr);
            if (thread == nullptr) {
                closesocket(s);
                delete connection;
                continue;
            }
            threads.push_back(thread);
            // Let go of the threads that have ended.
            for (std::size_t i = 0; i < threads.size();) {
                if (WaitForSingleObject(threads[i], 0) == WAIT_OBJECT_0) {
                    CloseHandle(threads[i]);
                    threads.erase(threads.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    ++i;
                }
            }
        }
        for (HANDLE thread : threads) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        return 0;
    }

    static DWORD WINAPI SsdpThread(void* param) {
        auto* self = static_cast<TFakeGateway*>(param);
        while (self->udp_ != INVALID_SOCKET && !self->Stopping()) {
            if (!Ready(self->udp_, false)) continue;
            char buffer[2048];
            sockaddr_in from{};
            int fromLength = sizeof from;
            const int n = recvfrom(self->udp_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n <= 0) continue;
            const std::string search(buffer, static_cast<std::size_t>(n));
            if (search.rfind("M-SEARCH ", 0) != 0) continue;
            self->Record(self->searchMessages_, search);
            ++self->searches_;
            const std::string st = Header(search, "st");
            for (const std::string& location : self->Copy(self->locations_)) {
                const std::string reply = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\nLocation: " + location +
                                          "\r\nSERVER: FakeOS/1.0 UPnP/1.1 FakeGateway/1.0\r\nST: " + st +
                                          "\r\nUSN: uuid:00000000-0000-0000-0000-000000000001::" + st + "\r\n\r\n";
                sendto(self->udp_, reply.data(), static_cast<int>(reply.size()), 0, reinterpret_cast<sockaddr*>(&from),
                       fromLength);
            }
        }
        return 0;
    }

    CRITICAL_SECTION lock_;
    HANDLE stop_ = nullptr;
    SOCKET listener_ = INVALID_SOCKET;
    SOCKET udp_ = INVALID_SOCKET;
    unsigned short httpPort_ = 0;
    unsigned short ssdpPort_ = 0;
    HANDLE acceptThread_ = nullptr;
    HANDLE ssdpThread_ = nullptr;

    // Under lock_.
    std::string description_;
    std::vector<std::string> locations_;
    TFraming framing_ = TFraming::Length;
    TMode mode_ = TMode::Connected;
    std::string body_;
    int status_ = 200;
    std::map<std::string, std::string> answersAt_;
    TMode externalMode_ = TMode::Body;
    std::string externalBody_ = Fault();
    int externalStatus_ = 500;
    std::int64_t uptime_ = 3600;
    bool advancing_ = false;
    ULONGLONG since_ = 0;
    std::vector<std::string> searchMessages_;
    std::vector<std::string> requests_;

    std::atomic<int> searches_{0}, descriptionRequests_{0}, statusRequests_{0}, externalRequests_{0}, hangups_{0};
};

}  // namespace quorvel::test
