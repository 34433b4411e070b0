#include <Net/AppEndpoint.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using EndpointStr = Net::Endpoint<Net::AddrStr>;

TEST(UriScheme, IsKeptInLowerCase)
{
    EXPECT_EQ(Net::UriScheme("X-qrv-HTTPxml").GetString(), "x-qrv-httpxml");
    EXPECT_EQ(Net::UriScheme("RTSP"), Net::UriScheme("rtsp"));
    EXPECT_EQ(Net::UriScheme().GetString(), "");
}

TEST(Uri, GivesSchemeHostAndPort)
{
    struct Case
    {
        std::string text;
        std::string scheme;
        EndpointStr endpoint;
    };
    for (auto const& [text, scheme, endpoint] :
         std::vector<Case>{{"rtsp://cam/stream", "rtsp", {"cam", 0}},
                           {"rtsp://us%40er:p%3aw@cam:554/a?b=c:1#d", "rtsp", {"cam", 554}},
                           {"x-qrv-modbus://10.0.0.1:502", "x-qrv-modbus", {"10.0.0.1", 502}},
                           {"http://[::1]:8080/", "http", {"::1", 8080}},
                           {"http://cam%2elocal:/", "http", {"cam.local", 0}},
                           {"http://cam:0080?q", "http", {"cam", 80}},
                           {"cam:80", "cam", {}}, // a scheme and a path
                           {"mailto:somebody", "mailto", {}},
                           {"rtsp://:554/a", "rtsp", {"", 554}}})
    {
        Net::AppEndpoint const app(text);
        EXPECT_TRUE(app.GetUri().IsWellFormed()) << text;
        EXPECT_EQ(app.GetUri().GetScheme().GetString(), scheme) << text;
        EXPECT_EQ(app.GetEndpoint(), endpoint) << text;
        EXPECT_EQ(app.ToString(), text);
    }
}

TEST(Uri, ThatIsMalformedKeepsItsTextAndNamesNoPlace)
{
    struct Case
    {
        std::string text;
        std::string scheme;
    };
    for (auto const& [text, scheme] : std::vector<Case>{{"", ""},
                                                        {"cam", ""},
                                                        {"//cam/stream", ""},
                                                        {"://cam", ""},
                                                        {"1a://cam", ""},
                                                        {"r tsp://cam", ""},
                                                        {"rtsp://cam/a b", "rtsp"},
                                                        {"rtsp://u:p@ss@cam/a", "rtsp"},
                                                        {"rtsp://u:p#ss@cam/a", "rtsp"},
                                                        {"rtsp://cam\0/a"s, "rtsp"},
                                                        {"http://cam:65536/", "http"},
                                                        {"http://cam:99999999999999999999/", "http"},
                                                        {"http://cam:+80/", "http"},
                                                        {"http://cam:8x/", "http"},
                                                        {"http://[::1/", "http"},
                                                        {"http://[fe80::1%25eth0]:80/", "http"}})
    {
        EXPECT_FALSE(Net::Uri(text).IsWellFormed()) << text;
        EXPECT_EQ(Net::Uri(text).GetScheme().GetString(), scheme) << text;
        EXPECT_EQ(Net::Uri(text).GetEndpoint(), EndpointStr()) << text;
        EXPECT_EQ(Net::Uri(text).ToString(), text);
    }
}

TEST(AppEndpoint, LowersTheSchemeAndNothingElse)
{
    Net::AppEndpoint const app("RTSP://User@CAM/Stream");
    EXPECT_EQ(app.ToString(), "rtsp://User@CAM/Stream");
    EXPECT_EQ(app, Net::AppEndpoint(Net::Uri("Rtsp://User@CAM/Stream")));
    EXPECT_NE(app, Net::AppEndpoint("rtsp://User@cam/Stream"));
    EXPECT_EQ(Net::AppEndpoint().ToString(), "");
}

} // namespace
