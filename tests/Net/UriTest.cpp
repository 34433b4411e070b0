#include <Net/AppEndpoint.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using EndpointStr = Net::Endpoint<Net::AddrStr>;

TEST(Uri, GivesSchemeHostAndPort)
{
    std::vector<std::tuple<std::string, std::string, EndpointStr>> const cases = {
        {"rtsp://us%40er:p%3aw@cam:554/a?b=c:1#d", "rtsp", {"cam", 554}},
        {"x-qrv-modbus://10.0.0.1:502", "x-qrv-modbus", {"10.0.0.1", 502}},
        {"http://[::1]:8080/", "http", {"::1", 8080}},
        {"http://cam%2elocal:/", "http", {"cam.local", 0}},
        {"http://cam:0080?q", "http", {"cam", 80}},
        {"cam:80", "cam", {}}, // a scheme and a path
    };
    for (auto const& [text, scheme, endpoint] : cases) {
        Net::AppEndpoint const app(text);
        EXPECT_TRUE(app.GetUri().IsWellFormed()) << text;
        EXPECT_EQ(app.GetUri().GetScheme().GetString(), scheme) << text;
        EXPECT_EQ(app.GetEndpoint(), endpoint) << text;
        EXPECT_EQ(app.ToString(), text);
    }
    // The scheme goes to lower case and nothing else.
    EXPECT_EQ(Net::AppEndpoint(Net::Uri("RTSP://User@CAM/Stream")).ToString(), "rtsp://User@CAM/Stream");
    EXPECT_NE(Net::AppEndpoint("rtsp://User@CAM/Stream"), Net::AppEndpoint("rtsp://User@cam/Stream"));
    EXPECT_EQ(Net::UriScheme("RTSP"), Net::UriScheme("rtsp"));
}

TEST(Uri, ThatIsMalformedKeepsItsTextAndNamesNoPlace)
{
    auto const expectMalformed = [](std::string const& scheme, std::string const& text) {
        Net::Uri const uri(text);
        EXPECT_FALSE(uri.IsWellFormed()) << text;
        EXPECT_EQ(uri.GetScheme().GetString(), scheme) << text;
        EXPECT_EQ(uri.GetEndpoint(), EndpointStr()) << text;
        EXPECT_EQ(uri.ToString(), text);
    };
    for (auto const* text : {"", "cam", "//cam/stream", "://cam", "1a://cam", "r tsp://cam"})
        expectMalformed("", text);
    for (auto const& rest : {"cam/a b"s, "u:p@ss@cam/a"s, "u:p#ss@cam/a"s, "cam\0/a"s, "cam:65536/"s, "cam:+80/"s,
                             "cam:99999999999999999999/"s, "[::1/"s, "[fe80::1%25eth0]:80/"s})
        expectMalformed("rtsp", "rtsp://" + rest);
}

} // namespace
