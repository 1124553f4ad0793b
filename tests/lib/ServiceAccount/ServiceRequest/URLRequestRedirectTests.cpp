// The URL session's switch for redirects, which requests carrying secrets turn off.
#include "Foundation/Network/ORVFURLSession.h"
#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"

#include <gtest/gtest.h>

namespace {

qsizetype requestsTo(const orvtest::FakeHttpServer& server, const QString& path)
{
    const QList<orvtest::FakeRequest> requests = server.requests();
    return std::count_if(requests.begin(), requests.end(), [&](const orvtest::FakeRequest& r) { return r.path == path; });
}

} // namespace

TEST(URLRequestRedirects, FollowedByDefaultAndAnsweredAsTheyAreWhenTurnedOff)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(orvtest::startTrustedTlsServer(server));
    server.answer("GET", "/old", orvtest::FakeResponse::withStatus(302).header("Location", server.url("/new").toEncoded()));
    server.answer("GET", "/new", orvtest::FakeResponse::withStatus(200, "moved here"));

    orv::URLRequest request(server.url("/old"));
    std::optional<orv::URLResponse> response;
    orv::Error error;
    std::optional<QByteArray> body = ORVFURLSession::sendRequest(request, &response, &error);
    ASSERT_TRUE(body.has_value()) << error.debugDescription().toStdString();
    EXPECT_EQ(*body, "moved here");
    EXPECT_EQ(response->statusCode, 200);
    const qsizetype followed = requestsTo(server, "/new");
    EXPECT_GE(followed, 1);

    request.followsRedirects = false;
    body = ORVFURLSession::sendRequest(request, &response, &error);
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->statusCode, 302);
    EXPECT_EQ(response->valueForHTTPHeaderField("Location"), server.url("/new").toEncoded());
    EXPECT_EQ(requestsTo(server, "/new"), followed);
}
