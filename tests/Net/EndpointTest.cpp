#include <Net/AppEndpoint.h>
#include <Net/Pb2Sys.h>
#include <Net/StringParser.h>
#include <Net/Sys2Pb.h>
#include <Pb/Net/Endpoint.pb.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::string_literals;
using Net::AddrIp;
using Net::AddrStr;
using EndpointStr = Net::Endpoint<AddrStr>;
using EndpointIp = Net::Endpoint<AddrIp>;

TEST(AddrIp, ConvertsFromAndToText)
{
    for (auto const* text : {"0.0.0.0", "10.1.2.3", "::1", "2001:db8::1", "fe80::1%7777", "::ffff:1.2.3.4"})
        EXPECT_EQ(AddrIp(text).ToString(), text);
    EXPECT_EQ(AddrIp("2001:DB8:0:0::1"), AddrIp("2001:db8::1"));
    for (auto const& text : {""s, "localhost"s, "[::1]"s, "127.1"s, "127.0.0.1 "s, "127.0.0.1\0x"s})
        EXPECT_EQ(AddrIp(text), AddrIp()) << text;
}

TEST(Endpoint, ReadsAnyText)
{
    std::string const url = "rtsp://u:p@cam:554/a/b?c=d:e";
    std::vector<std::tuple<std::string, std::string, int>> const cases = {
        {"10.0.0.1:65535", "10.0.0.1", 65535},
        {"cam:", "cam", 0},
        {"", "", 0},
        {":80", "", 80},
        {"cam:00080", "cam", 80},
        {" C\0\xff:80"s, " C\0\xff"s, 80},
        {"[::1]:80", "::1", 80},
        {"[::1]", "::1", 0},
        {"fe80::1:80", "fe80::1:80", 0},
        {"[fe80::1%eth0]:80", "fe80::1%eth0", 80},
        {"fe80::1%eth0:80", "fe80::1%eth0", 80},
        {"::09999", ":", 9999},
        {"[cam]:80", "[cam]", 80},
        {"[:80", "[", 80},
        {"[::11:80", "[::11", 80},
        // a URL keeps its path; only a number at its end is a port
        {url + ":0", url, 0},
        {"rtsp://cam:554", "rtsp://cam", 554},
    };
    for (auto const& [text, address, port] : cases) {
        auto const endpoint = EndpointStr::FromString(text);
        EXPECT_EQ(endpoint.GetAddr().ToString(), address) << text;
        EXPECT_EQ(endpoint.GetPort(), port) << text;
        EXPECT_EQ(EndpointStr::FromString(endpoint.ToString()), endpoint) << text;
        EXPECT_EQ(EndpointIp::FromString(text), endpoint.ToIp()) << text;
    }
    // What is no port stays with the address.
    for (auto const& text :
         {"cam:65536"s, "cam:18446744073709551696"s, "cam:-1"s, "cam:+80"s, "cam: 80"s, "cam:000080"s, "cam:80\0"s,
          "[::1]:70000"s, "[::1]x"s, "1:2:3:4:5:6:a"s, "cam:554/a"s, url})
        EXPECT_EQ(EndpointStr::FromString(text), EndpointStr(text)) << text;
}

TEST(Endpoint, PrintsThePortBehindTheLastColon)
{
    EXPECT_EQ(EndpointStr(static_cast<char const*>(nullptr)).ToString(), ":0");
    EXPECT_EQ(EndpointIp().ToString(), "0.0.0.0:0");
    for (auto const* text : {"10.0.0.1:80", "cam:80", "[fe80::1%eth0]:80", "fe80::1%:80"}) // an empty zone is none
        EXPECT_EQ(EndpointStr::FromString(text).ToString(), text);
    // A broken address that the port would complete to IPv6, and the one text that does not come back as it went.
    EXPECT_EQ(EndpointStr("1:", 2).ToString(), "[1:]:2");
    EXPECT_EQ(EndpointStr::FromString("[1:]:2"), EndpointStr("1:", 2));
    EXPECT_EQ(EndpointStr::FromString(EndpointStr("[::1]", 80).ToString()), EndpointStr("::1", 80));
}

TEST(Endpoint, KnowsWhetherItIsFullySpecifiedAndTheLocalHost)
{
    auto const expect = [](bool whole, bool local, std::vector<std::string> const& texts) {
        for (auto const& text : texts) {
            EXPECT_EQ(EndpointStr::FromString(text).IsFullySpecified(), whole) << text;
            EXPECT_EQ(EndpointIp::FromString(text).IsFullySpecified(), whole) << text;
            EXPECT_EQ(EndpointStr::FromString(text).IsLocalhostAddr(), local) << text;
            EXPECT_EQ(EndpointIp::FromString(text).IsLocalhostAddr(), local) << text;
        }
    };
    expect(true, false, {"128.0.0.1:80", "[::2]:80", "[fe80::1%7777]:1", "[::ffff:10.0.0.1]:80"});
    expect(true, true, {"127.255.255.254:80", "[::1]:80", "[::ffff:127.3.2.1]:80"});
    expect(false, true, {"127.0.0.1", "0:0::1"});
    expect(false, false,
           {"", "10.0.0.1", ":80", "0.0.0.0:80", "[::]:80", "[::ffff:0.0.0.0]:80", "127.0.0.1.example",
            "localhost.example", "rtsp://localhost/a", "127.0.0.1\0"s, "localhost\0"s});
    EXPECT_TRUE(EndpointStr("LocalHost", 80).IsFullySpecified() && EndpointStr("LocalHost").IsLocalhostAddr());
}

TEST(Endpoint, TravelsInAMessage)
{
    Pb::Net::EndpointStr message;
    EndpointStr back("old", 1);
    for (auto const& sent : {EndpointStr(), EndpointStr("rtsp://cam/a", 0xabcd), EndpointStr("a\0\xff\xfe"s, 1)}) {
        Net::Sys2Pb::Convert(sent, message);
        EXPECT_TRUE(message.has_addr() && message.has_port());
        ASSERT_TRUE(message.ParseFromString(message.SerializeAsString()));
        Net::Pb2Sys::Convert(message, back);
        EXPECT_EQ(back, sent);
    }
    message.Clear();
    message.set_port(65536 + 80);
    Net::Pb2Sys::Convert(message, back);
    EXPECT_EQ(back, EndpointStr());
}

void ExpectUri(std::string const& text, bool isWellFormed, std::string const& scheme, EndpointStr const& endpoint)
{
    Net::AppEndpoint const app(text);
    EXPECT_EQ(app.GetUri().IsWellFormed(), isWellFormed) << text;
    EXPECT_EQ(app.GetUri().GetScheme().GetString(), scheme) << text;
    EXPECT_EQ(app.GetEndpoint(), endpoint) << text;
    EXPECT_EQ(Net::AppEndpoint(app.GetUri()).GetEndpoint(), endpoint);
    EXPECT_EQ(app.ToString(), text);
}

TEST(Uri, GivesSchemeHostAndPortUnlessItIsMalformed)
{
    ExpectUri("rtsp://us%40er:p%3aw@cam:554/a?b=c:1#d", true, "rtsp", {"cam", 554});
    ExpectUri("x-qrv-modbus://10.0.0.1:502", true, "x-qrv-modbus", {"10.0.0.1", 502});
    ExpectUri("http://[::1]:8080/", true, "http", {"::1", 8080});
    ExpectUri("http://cam%2elocal:/", true, "http", {"cam.local", 0});
    ExpectUri("http://cam:0080?q", true, "http", {"cam", 80});
    ExpectUri("cam:80", true, "cam", {}); // a scheme and a path
    // The scheme goes to lower case and nothing else.
    EXPECT_EQ(Net::AppEndpoint("RTSP://User@CAM/Stream").ToString(), "rtsp://User@CAM/Stream");
    for (auto const* text : {"", "cam", "//cam/stream", "://cam", "1a://cam", "r tsp://cam"})
        ExpectUri(text, false, "", {});
    for (auto const& rest : {"cam/a b"s, "u:p@ss@cam/a"s, "u:p#ss@cam/a"s, "cam\0/a"s, "cam:65536/"s, "cam:+80/"s,
                             "cam:99999999999999999999/"s, "[::1/"s, "[fe80::1%25eth0]:80/"s})
        ExpectUri("rtsp://" + rest, false, "rtsp", {});
}

TEST(StringParser, CollectsUpToTheDelimiterAndLeavesIt)
{
    std::string out = "old";
    std::string error;
    Orlek::StrPtrLen input("http://cam");
    EXPECT_TRUE(Net::StringParser(out, ':', true).Parse(input, &error));
    EXPECT_EQ(out + error, "http");
    EXPECT_FALSE(Net::StringParser(out, '?', true).Parse(input, &error));
    EXPECT_EQ(out + error, "httpMissing delimiter '?'");
    EXPECT_EQ(input.ToStdString(), "://cam");
    EXPECT_TRUE(Net::StringParser(out, '?', false).Parse(input, nullptr)); // the end will do
    EXPECT_EQ(out, "://cam");
    EXPECT_TRUE(input.IsEmpty());
}

} // namespace
