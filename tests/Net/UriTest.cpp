#include <Net/AppEndpoint.h>
#include <Net/StringParser.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using EndpointStr = Net::Endpoint<Net::AddrStr>;

void ExpectUri(std::string const& text, bool isWellFormed, std::string const& scheme, EndpointStr const& endpoint)
{
    Net::AppEndpoint const app(text);
    EXPECT_EQ(app.GetUri().IsWellFormed(), isWellFormed) << text;
    EXPECT_EQ(app.GetUri().GetScheme().GetString(), scheme) << text;
    EXPECT_EQ(app.GetEndpoint(), endpoint) << text;
    EXPECT_EQ(app.ToString(), text);
}

TEST(Uri, GivesSchemeHostAndPort)
{
    ExpectUri("rtsp://us%40er:p%3aw@cam:554/a?b=c:1#d", true, "rtsp", {"cam", 554});
    ExpectUri("x-qrv-modbus://10.0.0.1:502", true, "x-qrv-modbus", {"10.0.0.1", 502});
    ExpectUri("http://[::1]:8080/", true, "http", {"::1", 8080});
    ExpectUri("http://cam%2elocal:/", true, "http", {"cam.local", 0});
    ExpectUri("http://cam:0080?q", true, "http", {"cam", 80});
    ExpectUri("cam:80", true, "cam", {}); // a scheme and a path
    // The scheme goes to lower case and nothing else.
    EXPECT_EQ(Net::AppEndpoint("RTSP://User@CAM/Stream").ToString(), "rtsp://User@CAM/Stream");
}

TEST(Uri, ThatIsMalformedKeepsItsTextAndNamesNoPlace)
{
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
