#include <Legacy/If/AppEndpoint.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace Legacy::If::Test {
namespace {

using Type = AppProtocolType_t;
using Text = Net::Endpoint<Net::AddrStr>;
using Numeric = Net::Endpoint<Net::AddrIp>;

template<class E>
AppEndpoint<E> Of(Type type, std::string const& endpoint, unsigned char prefix = 0)
{
    return {{type, 0, 0}, E::FromString(endpoint), prefix};
}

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

template<class E>
class AppEndpointTest : public testing::Test
{};

using Endpoints = testing::Types<Text, Numeric>;
TYPED_TEST_SUITE(AppEndpointTest, Endpoints);

TYPED_TEST(AppEndpointTest, WritesAndReadsEachProtocol)
{
    for (auto const& [number, scheme, before, behind, encrypted] : k_protocols) {
        auto endpoint = Of<TypeParam>(static_cast<Type>(number), "[::1]:80", 3);
        EXPECT_EQ(endpoint.ToUri(), scheme + "://[::1]:80");
        EXPECT_EQ(endpoint.ToString(), before + "[::1]:80" + behind);
        EXPECT_EQ(endpoint.RequiresEncryption(), encrypted) << number;

        // What a URI cannot carry is lost, but for the one version of RTSP.
        endpoint.SetAppProtocolInfo({endpoint.GetAppProtocolType(), 5, 2});
        unsigned short const version = number == 66 ? 1 : 0;
        AppEndpoint<TypeParam> const expected({static_cast<Type>(number), version, version}, endpoint.GetEndpoint(), 0);
        EXPECT_EQ(AppEndpoint<TypeParam>::FromUri(endpoint.ToUri()), expected);
        std::string upper = endpoint.ToUri();
        std::ranges::transform(upper, upper.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        EXPECT_EQ(AppEndpoint<TypeParam>::FromUri(upper), expected);
    }
    for (int const number : {3, 4, 6, 11, 65, 255, -1}) {
        auto const endpoint = Of<TypeParam>(static_cast<Type>(number), "10.0.0.1:80");
        EXPECT_EQ(endpoint.ToUri(), "x-qrv-unknown://10.0.0.1:80");
        EXPECT_EQ(endpoint.ToString(), "10.0.0.1:80 (Invalid)");
    }
}

TYPED_TEST(AppEndpointTest, ComparesExactlyOrByPlace)
{
    AppEndpoint<TypeParam> const base({Type::Http, 3, 1}, TypeParam::FromString("10.0.0.1:80"), 3);
    EXPECT_TRUE(base.IsEqual(base));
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
    expect(false, [](auto& e) { e.SetAddr("10.0.0.2"); });
    expect(true, [](auto& e) { e.SetAddrGroupPrefix(0); });
    expect(false, [](auto& e) { e.SetAddrGroupPrefix(7); });
}

TYPED_TEST(AppEndpointTest, ForwardsToItsEndpoint)
{
    AppEndpoint<TypeParam> endpoint;
    EXPECT_TRUE(endpoint.IsUnspecified());
    EXPECT_FALSE(endpoint.IsLocalhost());
    endpoint.SetEndpoint(TypeParam::FromString("127.0.0.1:80"));
    EXPECT_TRUE(endpoint.IsSpecified()); // with a protocol that is unknown
    EXPECT_TRUE(endpoint.IsLocalhost());
    EXPECT_EQ(endpoint.GetAddr().ToString(), "127.0.0.1");
    EXPECT_EQ(endpoint.GetPort(), 80);
}

TEST(AppProtocolInfo, AcceptsTheVersionsBetweenItsTwo)
{
    AppProtocolInfo_t const info(Type::Soap, 5, 2);
    for (auto const version : std::vector<unsigned short>{0, 1, 2, 3, 5, 6}) {
        EXPECT_EQ(info.IsProtocolCompatible(Type::Soap, version), version >= 2 && version <= 5) << version;
        EXPECT_FALSE(info.IsProtocolCompatible(Type::SoapSsl, version));
    }
    EXPECT_FALSE(AppProtocolInfo_t(Type::Soap, 2, 5).IsProtocolCompatible(Type::Soap, 3));
    EXPECT_TRUE(AppEndpoint<Text>(info, {}, 0).IsAppProtocolCompatible(Type::Soap, 2));
}

TEST(AppEndpointUri, ReadsAnyText)
{
    struct Case
    {
        std::string text;
        Type type;
        Text endpoint;
    };
    for (auto const& [text, type, endpoint] :
         std::vector<Case>{{"", Type::Unknown, {}},
                           {"https", Type::Https, {}},
                           {"https:", Type::Https, {}},
                           {"https:cam:1", Type::Https, {"cam", 1}},
                           {"https:/:/::cam:1", Type::Https, {"cam", 1}},
                           {"://cam:1", Type::Unknown, {"cam", 1}},
                           {"ftp://cam:1", Type::Unknown, {"cam", 1}},
                           {" http://cam:1", Type::Unknown, {"cam", 1}},
                           {std::string("http\0://cam:1", 13), Type::Unknown, {"cam", 1}},
                           {"cam:1", Type::Unknown, {"1", 0}},
                           {"http://cam:1/a", Type::Http, {"cam:1/a", 0}},
                           {"http://cam:99999", Type::Http, {"cam:99999", 0}},
                           {"http://[fe80::1%eth0]:80", Type::Http, {"fe80::1%eth0", 80}}})
    {
        auto const read = AppEndpoint<Text>::FromUri(text);
        EXPECT_EQ(read, AppEndpoint<Text>({type, 0, 0}, endpoint, 0)) << text;
    }
}

TEST(AppEndpointUri, IsTheUrlThatAnAddressHolds)
{
    std::string const url = "rtsp://user:word@cam:554/a/b?c=d";
    for (auto const type : {Type::Rtsp, Type::Modbus, Type::Unknown}) {
        AppEndpoint<Text> const endpoint({type, 0, 0}, Text(url), 0);
        EXPECT_EQ(endpoint.ToUri(), url);
    }
    // The form for display has no such case.
    EXPECT_EQ(AppEndpoint<Text>({Type::Rtsp, 1, 1}, Text(url), 0).ToString(), "rtsp://" + url + ":0");
    EXPECT_EQ(AppEndpoint<Text>({Type::Http, 0, 0}, Text("RTSP://cam"), 0).ToUri(), "http://RTSP://cam:0");
}

} // namespace
} // namespace Legacy::If::Test
