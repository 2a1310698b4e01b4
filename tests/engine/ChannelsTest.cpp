#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include "engine/forms/ChannelEntries.h"
#include "engine/log/ActivityLog.h"
#include "engine/log/LogTexts.h"
#include "engine/notify/Channels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

using namespace tradevane;

namespace {

using Answer = LoopbackHttpServer::Answer;

const QString kNtfyToken = u"tk_s3cretNtfyToken"_qs;
const QString kBotToken = u"123456789:AAF-s3cret_BotToken"_qs;
const QString kHookSecret = u"hook-s3cret-path"_qs;
const QString kHeaderSecret = u"Bearer s3cret-header"_qs;
const QByteArray kNtfyOk = R"({"id":"hY3x","time":1765100000,"event":"message","topic":"desk"})";
const QByteArray kTelegramOk = R"({"ok":true,"result":{"message_id":7}})";

// Two stocks' lines, with what a symbol and a line may hold that a request must carry intact:
// quotes, a backslash, a line break and text beyond Latin-1.
AlertMessage sampleAlerts()
{
    AlertMessage m;
    m.alerts = {
        {1, u"A\"B"_qs, u"A\"B    : Price climbed above $12.00"_qs},
        {1, u"A\"B"_qs, u"A\"B    : Volume is 20% > average of the last 20 days."_qs},
        {4, u"X\\Y\nZ"_qs, u"X\\Y\nZ  : Lowest Low value in 20 days. \u20ac"_qs},
    };
    m.text = u"MESSAGE FROM: TRADEVANE\r\n...\r\n"_qs;
    for (const AlertItem& item : m.alerts)
        m.text += item.line + u"\r\n"_qs;
    return m;
}

const QString kLines = u"A\"B    : Price climbed above $12.00\n"
                       "A\"B    : Volume is 20% > average of the last 20 days.\n"
                       "X\\Y\nZ  : Lowest Low value in 20 days. \u20ac"_qs;

// The channel sender against loopback servers, with the activity log it writes to.
class Channels : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(m_http.start());
        sender().telegramServer = m_http.baseUrl();
        // Short enough that a silent server does not hold the test up.
        sender().limits.connectTimeoutMs = 2000;
        sender().limits.timeoutMs = 1500;
    }

    ChannelSender& sender() { return m_app.channels; }

    ChannelSettings all(const QString& base)
    {
        ChannelSettings s;
        s.ntfy = {true, base, u"desk"_qs, kNtfyToken};
        s.telegram = {true, kBotToken, u"-100200300"_qs};
        s.webhook
            = {true, base + u"/hooks/"_qs + kHookSecret, WebhookBody::Json, u"X-Token"_qs, kHeaderSecret};
        return s;
    }
    static QString ntfyTarget() { return u"/desk"_qs; }
    static QString telegramTarget() { return u"/bot"_qs + kBotToken + u"/sendMessage"_qs; }
    static QString webhookTarget() { return u"/hooks/"_qs + kHookSecret; }

    void serveAllOk()
    {
        m_http.serve(ntfyTarget(), kNtfyOk);
        m_http.serve(telegramTarget(), kTelegramOk);
        m_http.serveStatus(webhookTarget(), 204);
    }

    // Sends to one channel and waits for its end.
    ChannelResult send(Channel channel, const ChannelSettings& settings, const ChannelMessage& message)
    {
        std::optional<ChannelResult> result;
        auto pending = sendToChannelLogged(channel, settings, message, sender(), m_app.log, 2,
            [&result](const ChannelResult& r) { result = r; });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
        return result.value_or(ChannelResult {false, u"no end"_qs});
    }

    LoopbackHttpServer::Request only()
    {
        const QList<LoopbackHttpServer::Request> got = m_http.received();
        EXPECT_EQ(got.size(), 1);
        return got.value(0);
    }

    // Nothing the log or a message shows may hold a secret.
    void expectNoSecretIn(const QString& text)
    {
        for (const QString& secret : {kNtfyToken, kBotToken, kHookSecret, kHeaderSecret, u"s3cret"_qs})
            EXPECT_FALSE(text.contains(secret, Qt::CaseInsensitive)) << text.toStdString();
    }

    LoopbackHttpServer m_http;
};

TEST_F(Channels, NtfyGetsThePostWithTitlePriorityTokenAndTheLinesAsBody)
{
    serveAllOk();
    const ChannelResult r
        = send(Channel::Ntfy, all(m_http.baseUrl() + u"/"_qs), channelMessageOf(sampleAlerts()));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    const auto request = only();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, u"/desk"_qs); // the server's trailing slash is not doubled
    EXPECT_EQ(request.headers.value("title"), "Tradevane alert");
    EXPECT_EQ(request.headers.value("priority"), "high");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer " + kNtfyToken.toUtf8());
    EXPECT_EQ(request.headers.value("content-type"), "text/plain; charset=utf-8");
    EXPECT_FALSE(request.headers.contains("expect"));
    EXPECT_EQ(QString::fromUtf8(request.body), kLines);
    EXPECT_EQ(log(), longTimeText(now().time()) + LogText::kNtfySent + u"\r\n"_qs);

    // Without a token no Authorization header goes out.
    m_http.clear();
    serveAllOk();
    ChannelSettings open = all(m_http.baseUrl());
    open.ntfy.token.clear();
    EXPECT_TRUE(send(Channel::Ntfy, open, channelTestMessage()).ok);
    EXPECT_FALSE(only().headers.contains("authorization"));
    EXPECT_EQ(only().body, "This is a test message from Tradevane");
}

TEST_F(Channels, TelegramGetsPlainTextJsonThatCarriesQuotesAndLineBreaksIntact)
{
    serveAllOk();
    const ChannelResult r = send(Channel::Telegram, all(m_http.baseUrl()), channelMessageOf(sampleAlerts()));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    const auto request = only();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, telegramTarget());
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    QJsonParseError error;
    const QJsonObject body = QJsonDocument::fromJson(request.body, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << request.body.toStdString();
    EXPECT_EQ(body.value(u"chat_id"_qs).toString(), u"-100200300"_qs);
    EXPECT_EQ(body.value(u"text"_qs).toString(), u"Tradevane alert\n"_qs + kLines);
    // No parse mode: Telegram reads no markup into a symbol or a line.
    EXPECT_FALSE(body.contains(u"parse_mode"_qs));
    EXPECT_TRUE(request.body.contains(R"(A\"B)")) << request.body.toStdString();
    EXPECT_TRUE(request.body.contains(R"(X\\Y\nZ)")) << request.body.toStdString();
    EXPECT_TRUE(log().endsWith(LogText::kTelegramSent + u"\r\n"_qs));
}

TEST_F(Channels, WebhookGetsJsonWithEveryAlertOrPlainTextAndItsHeader)
{
    serveAllOk();
    EXPECT_TRUE(send(Channel::Webhook, all(m_http.baseUrl()), channelMessageOf(sampleAlerts())).ok);
    auto request = only();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, webhookTarget());
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("x-token"), kHeaderSecret.toUtf8());
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value(u"title"_qs).toString(), u"Tradevane alert"_qs);
    EXPECT_EQ(body.value(u"text"_qs).toString(), kLines);
    const QJsonArray alerts = body.value(u"alerts"_qs).toArray();
    ASSERT_EQ(alerts.size(), 3);
    const AlertMessage sent = sampleAlerts();
    for (int i = 0; i < 3; ++i) {
        const QJsonObject alert = alerts[i].toObject();
        EXPECT_EQ(alert.value(u"stock"_qs).toInt(), sent.alerts[i].stock);
        EXPECT_EQ(alert.value(u"symbol"_qs).toString(), sent.alerts[i].symbol);
        EXPECT_EQ(alert.value(u"line"_qs).toString(), sent.alerts[i].line);
    }
    EXPECT_TRUE(log().endsWith(LogText::kWebhookSent + u"\r\n"_qs));

    m_http.clear();
    serveAllOk();
    ChannelSettings text = all(m_http.baseUrl());
    text.webhook.body = WebhookBody::Text;
    text.webhook.headerName.clear();
    text.webhook.headerValue.clear();
    EXPECT_TRUE(send(Channel::Webhook, text, channelMessageOf(sampleAlerts())).ok);
    request = only();
    EXPECT_EQ(request.headers.value("content-type"), "text/plain; charset=utf-8");
    EXPECT_FALSE(request.headers.contains("x-token"));
    EXPECT_EQ(QString::fromUtf8(request.body), u"Tradevane alert\n"_qs + kLines);
}

// Every way a server can fail gives the channel's one failure line with a reason, and never a
// token; the other channels of the same send are not touched.
TEST_F(Channels, EveryFailureIsOneFailureLineWithoutSecrets)
{
    LoopbackHttpServer tls;
    ASSERT_TRUE(tls.start(true));
    const QString refusedBase = u"http://127.0.0.1:"_qs + QString::number(unusedLoopbackPort());
    struct Case
    {
        const char* name;
        std::function<void(const QString& target)> serve;
        QString base; // empty: the plain loopback server
        QString reason; // a part of the logged reason
    };
    const QList<Case> cases = {
        {"500", [&](const QString& t) { m_http.serveStatus(t, 500); }, {}, u"500 Internal Server Error"_qs},
        {"hang", [&](const QString& t) { m_http.serve(t, Answer {.mode = Answer::Mode::Hang}); }, {},
            u"timed out"_qs},
        {"redirect loop", [&](const QString& t) { m_http.serveRedirect(t, m_http.baseUrl() + t); }, {},
            u"302 Found: more than 3 redirects"_qs},
        {"redirect elsewhere",
            [&](const QString& t) { m_http.serveRedirect(t, u"http://localhost:9/x"_qs, 307); }, {},
            u"redirected to another server (localhost), not followed"_qs},
        {"refused", [](const QString&) {}, refusedBase, u"Couldn't connect to server"_qs},
        {"certificate", [](const QString&) {}, tls.baseUrl(), u"SSL certificate problem"_qs},
        {"not the service", [&](const QString& t) { m_http.serve(t, QByteArray("<html>Welcome</html>")); },
            {}, u"200 but "_qs},
    };
    const QString sentTexts[] = {LogText::kNtfySent, LogText::kTelegramSent, LogText::kWebhookSent};
    const QString failedTexts[] = {LogText::kNtfyFailed, LogText::kTelegramFailed, LogText::kWebhookFailed};
    for (const Case& c : cases) {
        for (const Channel channel : kChannels) {
            SCOPED_TRACE(std::string(c.name) + " " + channelName(channel).toStdString());
            if (c.reason.startsWith(u"200"_qs) && channel == Channel::Webhook)
                continue; // any 2xx is a webhook's confirmation
            m_http.clear();
            ProgramTest::writeFile(u"activlog.dat"_qs, {});
            const QString base = c.base.isEmpty() ? m_http.baseUrl() : c.base;
            sender().telegramServer = base;
            const QString target = channel == Channel::Ntfy ? ntfyTarget()
                : channel == Channel::Telegram              ? telegramTarget()
                                                            : webhookTarget();
            c.serve(target);
            const ChannelResult r = send(channel, all(base), channelMessageOf(sampleAlerts()));
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
            const QString logText = log();
            const auto i = static_cast<std::size_t>(channel);
            EXPECT_EQ(logText.count(u"\r\n"_qs), 1) << logText.toStdString();
            EXPECT_TRUE(logText.contains(failedTexts[i] + r.error)) << logText.toStdString();
            EXPECT_FALSE(logText.contains(sentTexts[i]));
            expectNoSecretIn(logText);
            expectNoSecretIn(r.error);
        }
    }
    EXPECT_TRUE(tls.received().isEmpty()); // nothing was sent over the unverified connection
}

TEST_F(Channels, ATrustedCertificateCarriesTheMessage)
{
    LoopbackHttpServer tls;
    ASSERT_TRUE(tls.start(true));
    tls.serve(ntfyTarget(), kNtfyOk);
    sender().limits.caFile = tls.certificateFile();
    EXPECT_TRUE(send(Channel::Ntfy, all(tls.baseUrl()), channelTestMessage()).ok);
    EXPECT_EQ(tls.received().size(), 1);
}

// A refusal's own words help ("chat not found"), but a server echoing the token must not put it in
// the log.
TEST_F(Channels, TheServersReasonIsLoggedWithTheTokenMasked)
{
    m_http.serve(telegramTarget(),
        Answer {.status = 404,
            .body = R"({"ok":false,"error_code":404,"description":"Not Found: no bot )" + kBotToken.toUtf8()
                + R"( here"})"});
    const ChannelResult r = send(Channel::Telegram, all(m_http.baseUrl()), channelTestMessage());
    EXPECT_EQ(r.error, u"404 Not Found: Not Found: no bot *** here"_qs);
    expectNoSecretIn(log());

    m_http.serve(telegramTarget(),
        Answer {.status = 400, .body = R"({"ok":false,"description":"Bad Request: chat not found"})"});
    EXPECT_EQ(send(Channel::Telegram, all(m_http.baseUrl()), channelTestMessage()).error,
        u"400 Bad Request: Bad Request: chat not found"_qs);
    // A 200 without Telegram's "ok" is no delivery.
    m_http.serve(telegramTarget(), QByteArray(R"({"ok":false})"));
    EXPECT_FALSE(send(Channel::Telegram, all(m_http.baseUrl()), channelTestMessage()).ok);
}

// A server may echo any part of a webhook's address, decoded or as sent: none of it reaches the log.
TEST_F(Channels, AWebhookAddressEchoedInPartsStaysMasked)
{
    const QString target = u"/hooks/T0123456/ab%2Bcd%3Dsecret?key=k%26ey99"_qs;
    m_http.serve(target,
        Answer {.status = 403,
            .reason = u"Forbidden"_qs,
            .body = R"({"message":"user hookuser (hookpass) may not use T0123456 with ab+cd=secret, )"
                    R"(ab%2Bcd%3Dsecret or k&ey99"})"});
    ChannelSettings settings = all(m_http.baseUrl());
    settings.webhook.url = m_http.baseUrl().replace(u"//"_qs, u"//hookuser:hookpass@"_qs) + target;
    settings.webhook.headerValue.clear();
    const ChannelResult r = send(Channel::Webhook, settings, channelTestMessage());
    EXPECT_EQ(r.error, u"403 Forbidden: user *** (***) may not use *** with ***, *** or ***"_qs);
    ASSERT_EQ(m_http.received().size(), 1);

    // A password in the address travels encrypted, as a header's secret does.
    settings.webhook.url = u"http://hookuser:hookpass@192.0.2.1/hooks/x"_qs;
    EXPECT_EQ(send(Channel::Webhook, settings, channelTestMessage()).error,
        u"the password in the address would travel unencrypted: use an https address"_qs);
}

TEST(MaskSecrets, TokensAreMaskedRawAndPercentEncodedInAnyText)
{
    const QStringList secrets = {u"123:AB/cd"_qs, u"tk_x"_qs, QString()};
    EXPECT_EQ(
        maskSecrets(u"Failed https://api.example/bot123:AB/cd/sendMessage and bot123%3AAB%2Fcd"_qs, secrets),
        u"Failed https://api.example/bot***/sendMessage and bot***"_qs);
    EXPECT_EQ(maskSecrets(u"token TK_X refused"_qs, secrets), u"token *** refused"_qs);
    EXPECT_EQ(maskSecrets(u"nothing here"_qs, secrets), u"nothing here"_qs);
}

TEST_F(Channels, SettingsThatCannotSendAreRefusedBeforeAnythingGoesOut)
{
    ChannelSettings s = all(m_http.baseUrl());
    s.ntfy.topic = u"my topic/../x"_qs;
    s.telegram.botToken = u"123/../../evil?x=1"_qs;
    s.webhook.url = u"ftp://example.com/x"_qs;
    for (const Channel channel : kChannels) {
        const ChannelResult r = send(channel, s, channelTestMessage());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(r.error.contains(u"evil"_qs)) << r.error.toStdString();
    }
    EXPECT_TRUE(m_http.received().isEmpty());
    EXPECT_EQ(log().count(u"failed: "_qs), 3);
    // A token travels encrypted, or to this machine only.
    NtfySettings plain {true, u"http://ntfy.example.com"_qs, u"desk"_qs, kNtfyToken};
    EXPECT_EQ(ntfyRequest(plain, channelTestMessage()).problem,
        u"the access token would travel unencrypted: use an https server"_qs);
    plain.token.clear();
    EXPECT_EQ(ntfyRequest(plain, channelTestMessage()).problem, QString());
    plain = {true, u"https://ntfy.example.com"_qs, u"desk"_qs, kNtfyToken};
    EXPECT_EQ(ntfyRequest(plain, channelTestMessage()).problem, QString());
    WebhookSettings hook {true, u"http://hooks.example.com/x"_qs, WebhookBody::Json, u"X-Key"_qs, u"k"_qs};
    EXPECT_EQ(webhookRequest(hook, channelTestMessage()).problem,
        u"the header would travel unencrypted: use an https address"_qs);
    hook.url = u"http://localhost:8080/x"_qs;
    EXPECT_EQ(webhookRequest(hook, channelTestMessage()).problem, QString());
    // The window checks by the same rules, the first channel first.
    const std::optional<ChannelProblem> problem = checkChannelSettings(s);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->channel, Channel::Ntfy);
    EXPECT_EQ(problem->box.title, u"ntfy settings"_qs);
    s.ntfy.enabled = false;
    EXPECT_EQ(checkChannelSettings(s)->channel, Channel::Telegram);
    EXPECT_FALSE(checkChannelSettings(all(m_http.baseUrl())).has_value());
}

// All channels that are on get the lines at once; each logs its line; the end comes after the last.
TEST_F(Channels, AQuoteSetsAlertsGoToEveryChannelOnSideBySide)
{
    serveAllOk();
    m_http.serveStatus(telegramTarget(), 500);
    m_http.serve(webhookTarget(), Answer {.mode = Answer::Mode::Drip, .body = "ok", .intervalMs = 300});
    int ends = 0;
    auto pending = sendAlertToChannels(
        sampleAlerts(), all(m_http.baseUrl()), sender(), m_app.log, 11, [&] { ++ends; });
    ASSERT_TRUE(pending);
    // The three requests are all out before the slow webhook has answered.
    ASSERT_TRUE(runUntil([&] { return m_http.received().size() == 3; }));
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(runUntil([&] { return ends == 1; }));
    const QString logText = log();
    EXPECT_EQ(logText.count(LogText::kNtfySent), 1);
    EXPECT_EQ(logText.count(LogText::kTelegramFailed + u"500 Internal Server Error"_qs), 1);
    EXPECT_EQ(logText.count(LogText::kWebhookSent), 1);
    EXPECT_EQ(logText.count(u"\r\n"_qs), 3);
    EXPECT_TRUE(logText.endsWith(LogText::kWebhookSent + u"\r\n"_qs)) << logText.toStdString();
    runUntil([] { return false; }, 50);
    EXPECT_EQ(ends, 1);

    ChannelSettings off = all(m_http.baseUrl());
    off.ntfy.enabled = off.telegram.enabled = off.webhook.enabled = false;
    EXPECT_FALSE(sendAlertToChannels(sampleAlerts(), off, sender(), m_app.log, 11, [&] { ++ends; }));
}

TEST_F(Channels, CancellingLogsSendingCancelledForEachSendStillRunning)
{
    m_http.serve(ntfyTarget(), kNtfyOk);
    m_http.serve(telegramTarget(), Answer {.mode = Answer::Mode::Hang});
    m_http.serve(webhookTarget(), Answer {.mode = Answer::Mode::Hang});
    sender().limits.timeoutMs = 60'000;
    int ends = 0;
    auto pending = sendAlertToChannels(
        sampleAlerts(), all(m_http.baseUrl()), sender(), m_app.log, 11, [&] { ++ends; });
    ASSERT_TRUE(
        runUntil([&] { return m_http.received().size() == 3 && log().contains(LogText::kNtfySent); }));
    pending->cancel();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m_app.hub.transfersRunning(), 0);
    const QString logText = log();
    EXPECT_EQ(logText.count(LogText::kTelegramFailed + kSendingCancelled), 1);
    EXPECT_EQ(logText.count(LogText::kWebhookFailed + kSendingCancelled), 1);
    EXPECT_EQ(logText.count(LogText::kNtfySent), 1);

    // Destroyed instead: ends silently.
    ProgramTest::writeFile(u"activlog.dat"_qs, {});
    pending = sendAlertToChannels(
        sampleAlerts(), all(m_http.baseUrl()), sender(), m_app.log, 11, [&] { ++ends; });
    ASSERT_TRUE(
        runUntil([&] { return m_app.hub.transfersRunning() == 2 && log().contains(LogText::kNtfySent); }));
    pending.reset();
    EXPECT_EQ(m_app.hub.transfersRunning(), 0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(log().contains(u"failed"_qs));
}

TEST(PushText, ALongMessageKeepsWholeFirstLinesAndSaysHowManyAreLeftOut)
{
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << u"STOCK%1 : Short Term Moving Average Cross: Direction = UP"_qs.arg(i, 3, 10, QChar(u'0'));
    const QString text = lines.join(u'\n');
    const QString fitted = fitPushText(text);
    EXPECT_LE(fitted.toUtf8().size(), kMaxPushBytes);
    const QStringList kept = fitted.split(u'\n');
    const qsizetype whole = kept.size() - 1;
    EXPECT_EQ(kept.mid(0, whole), lines.mid(0, whole));
    EXPECT_EQ(kept.last(), u"("_qs + QString::number(150 - whole) + u" more lines in the activity log)"_qs);
    EXPECT_EQ(fitPushText(lines.first()), lines.first());
    const QString one = fitPushText(QString(5000, u'x'), 100);
    EXPECT_LE(one.toUtf8().size(), 100);
    EXPECT_TRUE(one.endsWith(u"(1 more lines in the activity log)"_qs));
}

// channels.ini: written whole and owner-only, read back the same; a damaged file switches every
// channel off and says why, without repeating a line that may hold a token.
TEST_F(Channels, TheSettingsFileRoundTripsOwnerOnlyAndADamagedOneIsAllOff)
{
    ChannelSettings s = all(u"https://ntfy.example.com"_qs);
    s.webhook.body = WebhookBody::Text;
    s.telegram.enabled = false;
    s.webhook.url = u"https://hooks.example.com/x?key=a=b"_qs; // a second "=" is the value's
    ASSERT_FALSE(writeChannelSettings(s).has_value());
    EXPECT_EQ(std::filesystem::status(path(u"channels.ini"_qs).toStdString()).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ChannelSettings read;
    EXPECT_EQ(loadChannelSettings(read, m_app.log), QString());
    EXPECT_EQ(read, s);
    EXPECT_EQ(log(), QString());
    // Written again over an existing file, it stays owner-only.
    ASSERT_FALSE(writeChannelSettings(all(u"https://ntfy.sh"_qs)).has_value());
    EXPECT_EQ(std::filesystem::status(path(u"channels.ini"_qs).toStdString()).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const QByteArray damaged[] = {
        "[ntfy]\nEnabled=1\nTopic=desk\nToken=" + kNtfyToken.toUtf8() + " oops\nthis line has no equals\n",
        "[telegram]\nEnabled=yes\n",
        "[webhook]\nBody=xml\n",
        "[ntfy]\nColour=red\n",
        QByteArray("[ntfy]\nEnabled=1\0\0\0", 19),
    };
    for (const QByteArray& text : damaged) {
        SCOPED_TRACE(text.toStdString());
        writeFile(u"channels.ini"_qs, text);
        writeFile(u"activlog.dat"_qs, {});
        ChannelSettings loaded = all(u"https://x.example"_qs);
        const QString problem = loadChannelSettings(loaded, m_app.log);
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_FALSE(loaded.anyOn());
        EXPECT_TRUE(log().startsWith(LogText::kChannelSettingsUnreadable + problem)) << log().toStdString();
        expectNoSecretIn(log());
    }

    // No file: every channel off, the public ntfy server offered, nothing to report.
    QFile::remove(path(u"channels.ini"_qs));
    writeFile(u"activlog.dat"_qs, {});
    ChannelSettings none = all(u"https://x.example"_qs);
    EXPECT_EQ(loadChannelSettings(none, m_app.log), QString());
    EXPECT_EQ(none, ChannelSettings {});
    EXPECT_EQ(none.ntfy.server, u"https://ntfy.sh"_qs);
    EXPECT_EQ(log(), QString());
}

} // namespace
