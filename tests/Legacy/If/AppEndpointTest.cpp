#include <Legacy/If/AppEndpoint.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Legacy::If::Test {
namespace {

using Type = AppProtocolType_t;
using Text = Net::Endpoint<Net::AddrStr>;
using Numeric = Net::Endpoint<Net::AddrIp>;

TEST(AppEndpoint, WritesAndReadsEachProtocol)
{
    std::vector<std::tuple<int, std::string, std::string>> const protocols{
        {0, "x-qrv-unknown", "[::1]:80 (Unknown)"},
        {1, "x-qrv-devsoap", "http://[::1]:80"},
        {2, "x-qrv-devsoapssl", "https://[::1]:80"},
        {5, "http", "http://[::1]:80"},
        {7, "https", "https://[::1]:80"},
        {8, "x-qrv-tcpraw", "[::1]:80 (TcpRaw)"},
        {9, "x-qrv-httpxml", "[::1]:80 (HttpXml)"},
        {10, "x-qrv-modbus", "[::1]:80 (Modbus)"},
        {32, "x-qrv-ntp", "[::1]:80 (Ntp)"},
        {66, "rtsp", "rtsp://[::1]:80"},
        {3, "x-qrv-unknown", "[::1]:80 (Invalid)"},
        {-1, "x-qrv-unknown", "[::1]:80 (Invalid)"},
    };
    for (auto const& [number, scheme, shown] : protocols) {
        auto const type = static_cast<Type>(number);
        AppEndpoint<Numeric> const endpoint({type, 5, 2}, {"::1", 80}, 3);
        EXPECT_EQ(endpoint.ToUri(), scheme + "://[::1]:80");
        EXPECT_EQ(endpoint.ToString(), shown);
        EXPECT_EQ(endpoint.RequiresEncryption(), number == 2 || number == 7) << number;

        // What a URI cannot carry is lost, but for the one version of RTSP.
        unsigned short const version = number == 66 ? 1 : 0;
        bool const isKnown = !shown.ends_with("(Invalid)");
        AppEndpoint<Numeric> const expected({isKnown ? type : Type::Unknown, version, version}, {"::1", 80}, 0);
        std::string uri = endpoint.ToUri();
        EXPECT_EQ(AppEndpoint<Numeric>::FromUri(uri), expected) << uri;
        std::ranges::transform(uri, uri.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c & ~0x20 : c; });
        EXPECT_EQ(AppEndpoint<Numeric>::FromUri(uri), expected) << uri;
    }
}

TEST(AppEndpoint, ComparesExactlyOrByPlace)
{
    using App = AppEndpoint<Text>;
    App const base({Type::Http, 3, 1}, Text("cam", 80), 3);
    auto const expect = [&]<typename V>(bool samePlace, void (App::*setter)(V), std::type_identity_t<V> value) {
        auto other = base;
        (other.*setter)(value);
        EXPECT_NE(base, other);
        EXPECT_EQ(base.IsEqual(other), samePlace);
        EXPECT_EQ(other.IsEqual(base), samePlace);
    };
    expect(false, &App::SetAppProtocolType, Type::Https);
    expect(true, &App::SetAppProtocolVersion, 4);
    expect(true, &App::SetAppProtocolCompatVersion, 2);
    expect(false, &App::SetPort, 81);
    expect(false, &App::SetAddr, "dom");
    expect(true, &App::SetAddrGroupPrefix, 0);
    expect(false, &App::SetAddrGroupPrefix, 7);
}

TEST(AppProtocolInfo, AcceptsTheVersionsBetweenItsTwo)
{
    AppProtocolInfo_t const info(Type::Soap, 5, 2);
    for (unsigned short version = 0; version < 9; ++version)
        EXPECT_EQ(info.IsProtocolCompatible(Type::Soap, version), version >= 2 && version <= 5) << version;
    EXPECT_FALSE(info.IsProtocolCompatible(Type::SoapSsl, 3));
}

TEST(AppEndpoint, ReadsAnyUri)
{
    for (auto const& [text, type, endpoint] : std::vector<std::tuple<std::string, Type, Text>>{
             {"", Type::Unknown, {}},
             {"https", Type::Https, {}},
             {"https:/:/::cam:1", Type::Https, {"cam", 1}},
             {" http://cam:1", Type::Unknown, {"cam", 1}},
             {std::string("http\0://cam:1", 13), Type::Unknown, {"cam", 1}},
             {"cam:1", Type::Unknown, {"1", 0}},
             {"http://cam:1/a", Type::Http, {"cam:1/a", 0}}})
        EXPECT_EQ(AppEndpoint<Text>::FromUri(text), AppEndpoint<Text>({type, 0, 0}, endpoint, 0)) << text;
}

TEST(AppEndpoint, GivesTheUrlThatItsAddressHolds)
{
    std::string const url = "rtsp://user:word@cam:554/a/b?c=d";
    EXPECT_EQ(AppEndpoint<Text>({Type::Modbus, 0, 0}, Text(url), 0).ToUri(), url); // whatever the protocol
    EXPECT_EQ(AppEndpoint<Text>({Type::Rtsp, 1, 1}, Text(url), 0).ToString(), "rtsp://" + url + ":0");
    EXPECT_EQ(AppEndpoint<Text>({Type::Http, 0, 0}, Text("RTSP://cam"), 0).ToUri(), "http://RTSP://cam:0");
}

} // namespace
} // namespace Legacy::If::Test
