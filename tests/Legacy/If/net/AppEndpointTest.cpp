#include <Legacy/If/MessageConversions.h>
#include <Net/AppEndpoint.h>
#include <Pb/Legacy/If/AppEndpoint.pb.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Legacy::If::Test {
namespace {

using namespace std::string_literals;
using Type = AppProtocolType_t;
using Text = Net::Endpoint<Net::AddrStr>;
using Numeric = Net::Endpoint<Net::AddrIp>;
using App = AppEndpoint<Text>;

TEST(AppEndpoint, WritesAndReadsEachProtocol)
{
    std::vector<std::tuple<int, int, std::string, std::string>> const protocols{
        {0, 0, "x-qrv-unknown", "[::1]:80 (Unknown)"},
        {1, 1, "x-qrv-devsoap", "http://[::1]:80"},
        {2, 2, "x-qrv-devsoapssl", "https://[::1]:80"},
        {5, 4, "http", "http://[::1]:80"},
        {7, 5, "https", "https://[::1]:80"},
        {8, 6, "x-qrv-tcpraw", "[::1]:80 (TcpRaw)"},
        {9, 11, "x-qrv-httpxml", "[::1]:80 (HttpXml)"},
        {10, 12, "x-qrv-modbus", "[::1]:80 (Modbus)"},
        {32, 7, "x-qrv-ntp", "[::1]:80 (Ntp)"},
        {66, 9, "rtsp", "rtsp://[::1]:80"},
    };
    for (auto const& [number, inMessage, scheme, shown] : protocols) {
        auto const type = static_cast<Type>(number);
        AppEndpoint<Numeric> const endpoint({type, 5, 2}, {"::1", 80}, 3);
        EXPECT_EQ(endpoint.ToUri(), scheme + "://[::1]:80");
        EXPECT_EQ(endpoint.ToString(), shown);
        EXPECT_EQ(endpoint.RequiresEncryption(), number == 2 || number == 7) << number;

        ::Pb::Legacy::If::AppProtocolInfo message;
        Sys2LegacyPb::Convert(endpoint.GetAppProtocolInfo(), message);
        EXPECT_EQ(message.app_protocol_type(), inMessage);
        AppProtocolInfo_t info;
        LegacyPb2Sys::Convert(message, info);
        EXPECT_EQ(info, endpoint.GetAppProtocolInfo());

        // What a URI cannot carry is lost, but for the one version of RTSP.
        unsigned short const version = number == 66 ? 1 : 0;
        EXPECT_EQ(AppEndpoint<Numeric>::FromUri(endpoint.ToUri()),
                  AppEndpoint<Numeric>({type, version, version}, {"::1", 80}, 0));
    }
}

TEST(AppEndpoint, TakesAnyOtherNumberForNoProtocol)
{
    ::Pb::Legacy::If::AppProtocolInfo message;
    for (int const number : {3, 4, 11, 12, 65, 255, -1}) {
        App const endpoint({static_cast<Type>(number), 0, 0}, {"cam", 80}, 0);
        EXPECT_EQ(endpoint.ToUri(), "x-qrv-unknown://cam:80");
        EXPECT_EQ(endpoint.ToString(), "cam:80 (Invalid)");
        Sys2LegacyPb::Convert(endpoint.GetAppProtocolInfo(), message);
        EXPECT_EQ(message.app_protocol_type(), 0);
    }
    for (int const number : {3, 8, 10, 13, 32, 66, -1}) {
        message.set_app_protocol_type(static_cast<::Pb::Legacy::If::AppProtocolType>(number));
        AppProtocolInfo_t info(Type::Soap, 1, 1);
        LegacyPb2Sys::Convert(message, info);
        EXPECT_EQ(info, AppProtocolInfo_t());
    }
}

TEST(AppEndpoint, ComparesExactlyOrByPlace)
{
    App const base({Type::Http, 3, 1}, {"cam", 80}, 3);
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
    auto const expect = [](std::string const& text, Type type, Text const& endpoint) {
        EXPECT_EQ(App::FromUri(text), App({type, 0, 0}, endpoint, 0)) << text;
    };
    expect("", Type::Unknown, {});
    expect("https", Type::Https, {});
    expect("X-QRV-DevSoapSSL:/:/::cam:1", Type::SoapSsl, {"cam", 1});
    expect(" http://cam:1", Type::Unknown, {"cam", 1});
    expect("http\0://cam:1"s, Type::Unknown, {"cam", 1});
    expect("cam:1", Type::Unknown, {"1", 0});
    expect("http://cam:1/a", Type::Http, {"cam:1/a", 0});
}

TEST(AppEndpoint, GivesTheUrlThatItsAddressHolds)
{
    std::string const url = "rtsp://user:word@cam:554/a/b?c=d";
    EXPECT_EQ(App({Type::Modbus, 0, 0}, Text(url), 0).ToUri(), url); // whatever the protocol
    EXPECT_EQ(App({Type::Rtsp, 1, 1}, Text(url), 0).ToString(), "rtsp://" + url + ":0");
    EXPECT_EQ(App({Type::Http, 0, 0}, Text("RTSP://cam"), 0).ToUri(), "http://RTSP://cam:0");
}

TEST(MessageConversions, SetEveryFieldAndReadMissingOnesAsDefaults)
{
    ::Pb::Legacy::If::AppEndpointStr message;
    message.mutable_protocol_info()->set_version(77);
    message.mutable_endpoint()->set_addr("old");
    Sys2LegacyPb::Convert(App(), message);
    EXPECT_EQ(message.SerializeAsString(), "\x0a\6\x08\0\x10\0\x18\0\x12\4\x0a\0\x10\0\x18\0"s);
    App const sent({Type::Modbus, 0xfffe, 0xfffd}, Text("cam", 502), 255);
    Sys2LegacyPb::Convert(sent, message);
    App back;
    LegacyPb2Sys::Convert(message, back);
    EXPECT_EQ(back, sent);
    message.Clear();
    LegacyPb2Sys::Convert(message, back);
    EXPECT_EQ(back, App());
    message.mutable_protocol_info()->set_version(0x12345); // numbers are cut
    message.mutable_protocol_info()->set_compat_version(0xffff0001);
    message.set_addr_group_prefix(300);
    LegacyPb2Sys::Convert(message, back);
    EXPECT_EQ(back, App({Type::Unknown, 0x2345, 1}, {}, 44));
}

TEST(MessageConversions, TakeProtocolAndPlaceFromAnAppEndpoint)
{
    EXPECT_EQ(ToLegacyAppProtocolInfo(Net::UriScheme("X-QRV-DevSoap")).type, Type::Soap);
    Net::AppEndpoint const web("https://u:p@10.0.0.1:8443/a?b");
    EXPECT_EQ(ToLegacyAppEndpointStr(web), App({Type::Https, 0, 0}, {"10.0.0.1", 8443}, 0));
    EXPECT_EQ(ToLegacyAppEndpointIp(web).ToUri(), "https://10.0.0.1:8443");
    // A path is lost in a numeric endpoint, while in a text the address holds the whole URL of a stream.
    EXPECT_EQ(ToLegacyAppEndpointIp(Net::AppEndpoint("rtsp://10.0.0.1:554/a")).ToUri(), "rtsp://10.0.0.1:554");
    for (std::string const rest : {"://cam/a", "://u:p@cam:554/a?b=c:1#d", "://[::1]:554", "://u:p@ss@cam/a b"})
        EXPECT_EQ(ToLegacyAppEndpointStr(Net::AppEndpoint("RTSP" + rest)),
                  App({Type::Rtsp, 1, 1}, {"rtsp" + rest, 0}, 0));
}

} // namespace
} // namespace Legacy::If::Test
