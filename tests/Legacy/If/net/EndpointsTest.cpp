#include "../TestSupport.h"

#include <Legacy/If/MessageConversions.h>
#include <Net/AppEndpoint.h>
#include <Pb/Legacy/If/AppEndpoint.pb.h>

#include <iostream>

namespace Legacy::If::Test {
namespace {

using namespace std::string_literals;
using Place = Net::Endpoint<Net::AddrStr>;
using App = AppEndpoint<Place>;

App const k_cam({AppProtocolType_t::Https, 0x1234, 0x5678}, Place("cam", 443), 9);
App const k_dom({AppProtocolType_t::Rtsp, 1, 1}, Place("rtsp://dom/a"), 0);
std::string const k_camRecord = "\x07\x09\x12\x34\x56\x78" + "cam:443\0"s;

template<typename Info, typename Item, typename Value>
void ExpectFamily(std::string const& name, Value const& value, std::string const& shown, std::string const& payload)
{
    auto const info = MakeInfo<Info>();
    auto const fresh = MakeInfo<Info>();
    EXPECT_EQ(info->SetDefault(value), 0);
    EXPECT_TRUE(fresh->IsEqualBounds(info));
    EXPECT_EQ(fresh->MergeBounds(info), 0);
    EXPECT_NE(fresh->GetDefault(), value);
    EXPECT_EQ(Assign(*fresh, info), (Outcome{0, 1}));
    EXPECT_EQ(Assign(*fresh, info), (Outcome{0, 0}));
    EXPECT_EQ(Printed(*info), name + "Info");
    EXPECT_EQ(Dumped(*info), "id: 7\npermission: 4660\nname: speed\ntype: " + name + "\ndefault: " + shown + "\n");

    auto const item = Make<Item>(7U);
    EXPECT_FALSE(item->IsEmpty());
    EXPECT_TRUE(AppEndpointArrayItem(1).IsEmpty());
    EXPECT_EQ(Assign(*item, Hold(info->CreateItem()), 99), (Outcome{0, 1}));
    EXPECT_EQ(Assign(*item, Hold(info->CreateItem())), (Outcome{0, 0}));
    EXPECT_EQ(Dumped(*item), "id: 7\ntype: " + name + "\nvalue: " + shown + "\n");

    Record record = RecordOf(*item);
    EXPECT_EQ(record.payload, Bytes(payload.begin(), payload.end()));
    auto const readPayload = [&](std::string const& bytes) {
        record.payload.assign(bytes.begin(), bytes.end());
        return Read(*item, record);
    };
    // A record that does not fit: no text, a text without an end, a zero byte within the prefix.
    std::size_t const prefixSize = Item::GetTypeStatic() == IfType_t::AppEndpoint ? 6 : 0;
    for (std::string const& bad : {std::string(prefixSize, '\0'), payload.substr(0, payload.size() - 1), ""s})
        EXPECT_EQ(readPayload(bad), IfErrInvalidArgument);
    // The text ends at its first zero byte, whatever follows.
    item->SetVal({}, *info);
    EXPECT_EQ(readPayload(payload + "x\0"s), 0);
    EXPECT_EQ(item->Val(), value);

    // One word is read. At the end nothing is; among blanks the read fails and counts as an empty word.
    item->SetVal({});
    std::pair<bool, std::string> const taken(true, "");
    EXPECT_EQ(ReadText(*item, "  "s + (payload.c_str() + prefixSize) + " x", info), taken);
    std::istringstream in;
    in.get();
    EXPECT_TRUE(item->SetValFromStream(in, std::cerr, info));
    EXPECT_EQ(Printed(*item), shown);
    EXPECT_EQ(ReadText(*item, " ", info), taken);
    EXPECT_NE(Printed(*item), shown);
}

TEST(NetValues, HaveTextsAndRecordsButNoBounds)
{
    ExpectFamily<AddrInfo, AddrItem>("Addr", Net::AddrStr("cam"), "cam", "cam\0"s);
    ExpectFamily<EndpointInfo, EndpointItem>("Endpoint", Place("::1", 80), "[::1]:80", "[::1]:80\0"s);
    ExpectFamily<AppEndpointInfo, AppEndpointItem>("AppEndpoint", k_cam, "https://cam:443", k_camRecord);
}

TEST(AppEndpointItem, TakesItsProtocolFromItsSchemaWhenItIsRead)
{
    auto const item = Hold(AppEndpointItem::Create(7, k_dom));
    auto const info = MakeInfo<AppEndpointInfo>();
    info->SetDefault(k_cam);
    std::istringstream ended;
    ended.get();
    for (InfoPtr const& other : {InfoPtr(MakeInfo<AddrInfo>()), InfoPtr()}) {
        EXPECT_EQ(ReadText(*item, "dom:8", other), std::pair(false, ""s));
        EXPECT_FALSE(item->SetValFromStream(ended, std::cerr, other));
    }
    EXPECT_EQ(item->Val(), k_dom);
    EXPECT_TRUE(ReadText(*item, "dom:8", info).first);
    EXPECT_EQ(item->Val(), App(k_cam.GetAppProtocolInfo(), {"dom", 8}, 0));
}

TEST(AppEndpointArrayInfo, StoresItsSizesApartAndTakesOverOneDifferenceInEachCall)
{
    auto const source = MakeInfo<AppEndpointArrayInfo>();
    source->SetDefault({k_cam, k_dom});
    EXPECT_EQ(source->SetMinSize(4) + source->SetMaxSize(1), 0);
    EXPECT_EQ(AppEndpointArrayInfo(*source).GetMinSize(), 4U);
    auto const target = Hold(source->DeepCopy()); // without the sizes
    EXPECT_TRUE(target->IsEqualBounds(source));
    EXPECT_EQ(target->MergeBounds(source), 0);
    target->SetDefault({});
    for (int call = 0; call < 4; ++call) {
        EXPECT_EQ(target->GetDefault().size(), call < 1 ? 0U : 2U);
        EXPECT_EQ(target->GetMinSize(), call < 2 ? 0U : 4U);
        EXPECT_EQ(target->GetMaxSize(), call < 3 ? 2147483647U : 1U);
        EXPECT_EQ(Assign(*target, source), (Outcome{0, call < 3}));
    }
    EXPECT_EQ(Printed(*source), "AppEndpointArrayInfo");
    EXPECT_EQ(Dumped(*source), "id: 7\npermission: 4660\nname: speed\ntype: Invalid\ndefault: [empty array]\n");
    EXPECT_EQ(Hold(source->CreateItem())->Validate(source), nullptr);
}

TEST(AppEndpointArrayItem, TakesOneElementOrAWholeList)
{
    auto const list = Make<AppEndpointArrayItem>(7U);
    auto const one = Hold(AppEndpointItem::Create(7, k_cam));
    EXPECT_EQ(Assign(*list, one, 2), (Outcome{0, 1}));
    EXPECT_EQ(list->Val(), (AppEndpointList{App(), App(), k_cam}));
    EXPECT_EQ(Assign(*list, one, 2), (Outcome{0, 0}));
    EXPECT_EQ(Assign(*list, Make<AppEndpointItem>(7U), 3), (Outcome{0, 1})); // by growing alone
    auto const target = Hold(list->DeepCopy(8));
    target->Val()[1].SetAddrGroupPrefix(1); // the same place, but compared exactly
    EXPECT_FALSE(target->IsEqualValue(list));
    EXPECT_EQ(Assign(*target, list, 99), (Outcome{0, 1}));
    EXPECT_EQ(Assign(*target, list), (Outcome{0, 0}));
    EXPECT_EQ(ReadText(*list, "cam:1"), std::pair(false, "Impl. me"s));
}

TEST(AppEndpointArrayItem, ReadsTheElementsThatAreWhole)
{
    auto const list = Make<AppEndpointArrayItem>(7U);
    list->SetVal({k_cam, k_dom});
    EXPECT_EQ(Dumped(*list), "id: 7\ntype: Invalid\nvalue: (https://cam:443, rtsp://rtsp://dom/a:0)\n");
    Record record = RecordOf(*list);
    std::string const both = k_camRecord + "\x42\0\0\1\0\1rtsp://dom/a:0\0"s;
    EXPECT_EQ(record.payload, Bytes(both.begin(), both.end()));
    // Up to five bytes behind the last element are ignored.
    AppEndpointList whole{k_cam, k_dom};
    for (std::size_t size = both.size() + 5; size > 0; --size) {
        record.payload.resize(size);
        whole.resize(size < k_camRecord.size() ? 0 : size < both.size() ? 1 : 2);
        EXPECT_EQ(Read(*list, record), 0);
        EXPECT_EQ(list->Val(), whole) << size;
    }
}

using Type = AppProtocolType_t;
using Text = Place;
using Numeric = Net::Endpoint<Net::AddrIp>;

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

        AppEndpoint<Numeric> copy;
        copy.SetAppProtocolInfo(info);
        copy.SetEndpoint(endpoint.GetEndpoint());
        copy.SetAddrGroupPrefix(3);
        EXPECT_EQ(copy, endpoint);
        EXPECT_TRUE(copy.IsSpecified() && !copy.IsUnspecified() && copy.IsLocalhost());
        EXPECT_TRUE(copy.IsAppProtocolCompatible(type, 2) && !copy.IsAppProtocolCompatible(type, 1));
        EXPECT_EQ(copy.GetAddr().ToString() + ' ' + std::to_string(copy.GetPort()), "::1 80");

        // What a URI cannot carry is lost, but for the one version of RTSP.
        unsigned short const version = number == 66 ? 1 : 0;
        EXPECT_EQ(AppEndpoint<Numeric>::FromUri(endpoint.ToUri()),
                  AppEndpoint<Numeric>({type, version, version}, {"::1", 80}, 0));
        std::string uri;
        App text;
        Sys2LegacyPb::Convert(App({type, 5, 2}, {"::1", 80}, 3), uri);
        LegacyPb2Sys::Convert(uri, text);
        EXPECT_EQ(text, App({type, version, version}, {"::1", 80}, 0));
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

TEST(AppEndpoint, ReadsAnyUriAndGivesTheUrlThatItsAddressHolds)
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
