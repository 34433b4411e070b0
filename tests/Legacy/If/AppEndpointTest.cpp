#include <Legacy/If/AppEndpoint.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

namespace Legacy::If::Test {
namespace {

using Type = AppProtocolType_t;
using Text = Net::Endpoint<Net::AddrStr>;
using Numeric = Net::Endpoint<Net::AddrIp>;

struct ProtocolCase
{
    int number;
    std::string scheme;
    std::string displayBefore;
    std::string displayBehind;
    bool encrypted = false;
};

std::vector<ProtocolCase> const k_protocols{
    {0, "x-qrv-unknown", "", " (Unknown)"},
    {1, "x-qrv-devsoap", "http://", ""},
    {2, "x-qrv-devsoapssl", "https://", "", true},
    {5, "http", "http://", ""},
    {7, "https", "https://", "", true},
    {8, "x-qrv-tcpraw", "", " (TcpRaw)"},
    {9, "x-qrv-httpxml", "", " (HttpXml)"},
    {10, "x-qrv-modbus", "", " (Modbus)"},
    {32, "x-qrv-ntp", "", " (Ntp)"},
    {66, "rtsp", "rtsp://", ""},
};

TEST(AppEndpoint, WritesAndReadsEachProtocol)
{
    for (auto const& [number, scheme, before, behind, encrypted] : k_protocols) {
        AppEndpoint<Numeric> endpoint({static_cast<Type>(number), 5, 2}, Numeric::FromString("[::1]:80"), 3);
        EXPECT_EQ(endpoint.ToUri(), scheme + "://[::1]:80");
        EXPECT_EQ(endpoint.ToString(), before + "[::1]:80" + behind);
        EXPECT_EQ(endpoint.RequiresEncryption(), encrypted) << number;

        // What a URI cannot carry is lost, but for the one version of RTSP.
        unsigned short const version = number == 66 ? 1 : 0;
        AppEndpoint<Numeric> const expected({static_cast<Type>(number), version, version}, endpoint.GetEndpoint(), 0);
        EXPECT_EQ(AppEndpoint<Numeric>::FromUri(endpoint.ToUri()), expected);
        std::string upper = endpoint.ToUri();
        std::ranges::transform(upper, upper.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        EXPECT_EQ(AppEndpoint<Numeric>::FromUri(upper), expected);
    }
    for (int const number : {3, 65, 255, -1}) {
        AppEndpoint<Text> const endpoint({static_cast<Type>(number), 0, 0}, Text("cam", 80), 0);
        EXPECT_EQ(endpoint.ToUri(), "x-qrv-unknown://cam:80");
        EXPECT_EQ(endpoint.ToString(), "cam:80 (Invalid)");
    }
}

TEST(AppEndpoint, ComparesExactlyOrByPlace)
{
    AppEndpoint<Text> const base({Type::Http, 3, 1}, Text("cam", 80), 3);
    auto const expect = [&base](bool samePlace, auto change) {
        auto other = base;
        change(other);
        EXPECT_NE(base, other);
        EXPECT_EQ(base.IsEqual(other), samePlace);
        EXPECT_EQ(other.IsEqual(base), samePlace);
    };
    expect(false, [](auto& e) { e.SetAppProtocolType(Type::Https); });
    expect(true, [](auto& e) { e.SetAppProtocolVersion(4); });
    expect(true, [](auto& e) { e.SetAppProtocolCompatVersion(2); });
    expect(false, [](auto& e) { e.SetPort(81); });
    expect(false, [](auto& e) { e.SetAddr("dom"); });
    expect(true, [](auto& e) { e.SetAddrGroupPrefix(0); });
    expect(false, [](auto& e) { e.SetAddrGroupPrefix(7); });
}

TEST(AppProtocolInfo, AcceptsTheVersionsBetweenItsTwo)
{
    AppProtocolInfo_t const info(Type::Soap, 5, 2);
    for (auto const version : std::vector<unsigned short>{1, 2, 5, 6})
        EXPECT_EQ(info.IsProtocolCompatible(Type::Soap, version), version >= 2 && version <= 5) << version;
    EXPECT_FALSE(info.IsProtocolCompatible(Type::SoapSsl, 3));
}

TEST(AppEndpointUri, ReadsAnyText)
{
    for (auto const& [text, type, endpoint] : std::vector<std::tuple<std::string, Type, Text>>{
             {"", Type::Unknown, {}},
             {"https", Type::Https, {}},
             {"https:/:/::cam:1", Type::Https, {"cam", 1}},
             {"://cam:1", Type::Unknown, {"cam", 1}},
             {" http://cam:1", Type::Unknown, {"cam", 1}},
             {std::string("http\0://cam:1", 13), Type::Unknown, {"cam", 1}},
             {"cam:1", Type::Unknown, {"1", 0}},
             {"http://cam:99999", Type::Http, {"cam:99999", 0}},
             {"http://[fe80::1%eth0]:80", Type::Http, {"fe80::1%eth0", 80}}})
        EXPECT_EQ(AppEndpoint<Text>::FromUri(text), AppEndpoint<Text>({type, 0, 0}, endpoint, 0)) << text;
}

TEST(AppEndpointUri, IsTheUrlThatAnAddressHolds)
{
    std::string const url = "rtsp://user:word@cam:554/a/b?c=d";
    EXPECT_EQ(AppEndpoint<Text>({Type::Modbus, 0, 0}, Text(url), 0).ToUri(), url); // whatever the protocol
    EXPECT_EQ(AppEndpoint<Text>({Type::Rtsp, 1, 1}, Text(url), 0).ToString(), "rtsp://" + url + ":0");
    EXPECT_EQ(AppEndpoint<Text>({Type::Http, 0, 0}, Text("RTSP://cam"), 0).ToUri(), "http://RTSP://cam:0");
}

} // namespace
} // namespace Legacy::If::Test
