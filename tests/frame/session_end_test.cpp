// Logging out under an X session manager: the manager asks the program to
// save itself for a shutdown, then tells it to die. The program must answer
// without asking to interact (nothing may block a logout), ask not to be
// started again with the next session (it keeps no state), and end with the
// exit code 0. The manager here is a small one of the test's own, speaking
// XSMP through libSM.
#include <QProcess>
#include <QTest>
#include <X11/SM/SMlib.h>
#include <cstdlib>
#include <poll.h>
#include <vector>

namespace {

// The state shared by the callbacks, serve and the test. The callbacks run inside
// IceProcessMessages, which serve calls on the test's own thread, so no locking is needed. A
// restartHint of -1 means that no hint has come; it equals none of the protocol's values.
struct Session {
    SmsConn client = nullptr;
    bool registered = false;
    bool interactionRequested = false;
    bool saveDone = false;
    bool saveSucceeded = false;
    int restartHint = -1;
    std::vector<IceConn> connections;
};

Session session;

Bool acceptAnyHost(char*) { return True; }

// A client that ends closes its connection; that is no error here.
void ignoreConnectionLoss(IceConn) { }

// The program counts as registered only once the reply with an id has been sent. The id comes from
// malloc and is freed here. Returning 1 accepts the client, and keeping the connection lets the
// test send its own requests later.
Status registerClient(SmsConn connection, SmPointer, char*)
{
    char* id = SmsGenerateClientID(connection);
    SmsRegisterClientReply(connection, id);
    std::free(id);
    session.client = connection;
    session.registered = true;
    return 1;
}

// Only noted, never granted: no SmsInteract goes back.
void interactRequest(SmsConn, SmPointer, int) { session.interactionRequested = true; }
void interactDone(SmsConn, SmPointer, Bool) { }
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { }
// Phase 2 is meant to wait until the other clients have saved; with a single client it can be
// granted at once.
void saveYourselfPhase2Request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }

void saveYourselfDone(SmsConn, SmPointer, Bool success)
{
    session.saveDone = true;
    session.saveSucceeded = success;
}

// SmsCleanUp frees the session connection, so session.client must not be used after this. The ICE
// connection beneath it stays in the list until serve drops it.
void closeConnection(SmsConn connection, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(connection);
}

// The array and each property in it belong to the callback, which has to free them. The hint is a
// single byte: a value of SmRestartNever, 3, leaves restartHint at 3. If it is set again, the last
// one counts.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i) {
        if (qstrcmp(properties[i]->name, SmRestartStyleHint) == 0 && properties[i]->num_vals == 1)
            session.restartHint = static_cast<unsigned char*>(properties[i]->vals[0].value)[0];
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

// The mask names the callbacks filled in below, so a callback added or removed needs its bit
// changed too. Returning 1 accepts the client.
Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
        | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
        | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// Accepts connections and handles the messages that have come, for a moment.
void serve(IceListenObj* listeners, int listenerCount)
{
    // Listeners come first, then connections, so connection i is at listenerCount + i: with 2
    // listeners, connection 0 is at index 2. The loops below rely on this order.
    std::vector<pollfd> descriptors;
    descriptors.reserve(static_cast<std::size_t>(listenerCount) + session.connections.size());
    for (int i = 0; i < listenerCount; ++i)
        descriptors.push_back({ IceGetListenConnectionNumber(listeners[i]), POLLIN, 0 });
    for (IceConn connection : session.connections)
        descriptors.push_back({ IceConnectionNumber(connection), POLLIN, 0 });
    // Waits at most 20 ms, so that the caller can check its condition and its time limit between
    // rounds.
    if (::poll(descriptors.data(), descriptors.size(), 20) <= 0)
        return;
    // Connections accepted below were not polled: they wait for the next round.
    const std::size_t polled = session.connections.size();
    for (int i = 0; i < listenerCount; ++i) {
        if (descriptors[i].revents & POLLIN) {
            IceAcceptStatus status;
            if (IceConn connection = IceAcceptConnection(listeners[i], &status))
                session.connections.push_back(connection);
        }
    }
    std::vector<IceConn> open;
    for (std::size_t i = 0; i < session.connections.size(); ++i) {
        IceConn connection = session.connections[i];
        // The order of the tests matters. The first keeps the index within the polled descriptors,
        // the second avoids a read that would block on a quiet connection, and only then is a
        // message processed. A connection whose processing fails is left out of the new list.
        if (i >= polled || (descriptors[listenerCount + i].revents & (POLLIN | POLLHUP)) == 0
            || IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesSuccess)
            open.push_back(connection);
    }
    session.connections = open;
}

} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void logoutEndsTheProgramWithExitCodeZero()
    {
        // The default handler of libICE ends the process, which here would be the test itself.
        IceSetIOErrorHandler(ignoreConnectionLoss);
        char error[256] = {};
        QVERIFY(SmsInitialize(
            "serie-test", "1.0", newClient, nullptr, acceptAnyHost, sizeof error, error));
        int listenerCount = 0;
        IceListenObj* listeners = nullptr;
        QVERIFY(IceListenForConnections(&listenerCount, &listeners, sizeof error, error));
        for (int i = 0; i < listenerCount; ++i)
            IceSetHostBasedAuthProc(listeners[i], acceptAnyHost);
        char* networkIds = IceComposeNetworkIdList(listenerCount, listeners);

        QProcess serie;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set in the child's copy of the environment only; this is how the program finds the
        // test's manager.
        environment.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLocal8Bit(networkIds));
        serie.setProcessEnvironment(environment);
        serie.setProcessChannelMode(QProcess::ForwardedChannels);
        serie.start(QStringLiteral(SERIE_PROGRAM), {});
        QVERIFY(serie.waitForStarted());
        std::free(networkIds);

        // A failed check leaves the function, so session.client is set whenever the lines below
        // use it.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         serve(listeners, listenerCount);
                         return session.registered;
                     },
                     30000),
            "the program did not register with the session manager");

        // Logout: save yourself for a shutdown, any interaction allowed.
        SmsSaveYourself(session.client, SmSaveGlobal, True, SmInteractStyleAny, False);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         serve(listeners, listenerCount);
                         return session.saveDone;
                     },
                     30000),
            "the program did not finish saving itself");
        QVERIFY(session.saveSucceeded);
        QVERIFY(!session.interactionRequested);
        // Messages of one connection arrive in order, so a hint sent before the program reported
        // its save as done has been handled by now.
        QCOMPARE(session.restartHint, int(SmRestartNever));

        SmsDie(session.client);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The manager keeps serving after the order to die, so that what the program sends
                // while closing is still read.
                serve(listeners, listenerCount);
                return serie.waitForFinished(10);
            },
            30000));
        QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
        QCOMPARE(serie.exitCode(), 0);
        IceFreeListenObjs(listenerCount, listeners);
    }
};

QTEST_GUILESS_MAIN(SessionEndTest)
#include "session_end_test.moc"
