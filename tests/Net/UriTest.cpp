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
        {"rtsp://:554/a", "rtsp", {"", 554}},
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
    std::pair<std::string, std::vector<std::string>> const cases[] = {
        {"", {"", "cam", "//cam/stream", "://cam", "1a://cam", "r tsp://cam"}},
        {"rtsp", {"rtsp://cam/a b", "rtsp://u:p@ss@cam/a", "rtsp://u:p#ss@cam/a", "rtsp://cam\0/a"s}},
        {"http",
         {"http://cam:65536/", "http://cam:99999999999999999999/", "http://cam:+80/", "http://cam:8x/", "http://[::1/",
          "http://[fe80::1%25eth0]:80/"}},
    };
    for (auto const& [scheme, texts] : cases)
        for (auto const& text : texts) {
            EXPECT_FALSE(Net::Uri(text).IsWellFormed()) << text;
            EXPECT_EQ(Net::Uri(text).GetScheme().GetString(), scheme) << text;
            EXPECT_EQ(Net::Uri(text).GetEndpoint(), EndpointStr()) << text;
            EXPECT_EQ(Net::Uri(text).ToString(), text);
        }
}

} // namespace
