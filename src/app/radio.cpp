/*
 * Turns function-key messages into keyer text and runs the transceiver link on a worker thread.
 * Radio's public calls only change the shared Worker state under its mutex and then wake the
 * thread. Worker::run opens the rig, runs queued jobs, polls the frequency and reports each change
 * of Status through setStatus, which emits Radio's changed signal. The thread and Radio each hold
 * the Worker through a shared_ptr, so a detached worker keeps its state alive. RadioSetup pairs
 * the settings in force with the Radio and the settings file.
 */
#include "app/radio.h"

#include "contest_log/contest_terms.h"
#include "contest_log/quick_entry.h"
#include "platform/rig_control.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vu {

namespace {

// Called after toUpper, so a lowercase letter passes as its capital; any other letter, accented
// ones included, is dropped.
bool sendable(QChar c) {
    static const QString punctuation = QStringLiteral(" /?.,=+-'():\"@");
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || punctuation.contains(c);
}

// The quick-entry line as the messages read it: every white space, a line break too, parts
// its words.
QuickEntry typedLine(const QString& entryText) {
    // Tabs and line breaks become blanks before parsing, so parseQuickEntry only ever sees blanks
    // between words.
    QString words = entryText;
    for (QChar& c : words) {
        if (c.isSpace()) {
            c = u' ';
        }
    }
    return parseQuickEntry(words);
}

QString reportSent(const QuickEntry& typed, bool cutNumbers) {
    const QString& given = typed.rstSent;
    // Only a non-empty, all-digit report is sent as typed; letters or an empty field fall back to
    // defaultReport().
    const bool digits = !given.isEmpty() && std::all_of(given.begin(), given.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    QString rst = digits ? given : defaultReport();
    // Cut numbers: 9 becomes N and 0 becomes T, so a typed "599" is sent as "5NN" and "509" as
    // "5NT".
    if (cutNumbers) {
        rst.replace(u'9', u'N').replace(u'0', u'T');
    }
    return rst;
}

} // namespace

// The macros are replaced first. The text is then upper-cased, each run of white space becomes one
// blank, any character sendable() refuses is dropped, and the ends are trimmed. Example: "tu\t 73
// ?!" gives "TU 73 ?".
QString expandMessage(const QString& message, const MessageValues& values) {
    QString text = message;
    text.replace(QLatin1String("{MYCALL}"), values.myCall.trimmed());
    const QuickEntry typed = typedLine(values.entryText);
    text.replace(QLatin1String("{CALL}"), typed.call);
    text.replace(QLatin1String("{RST}"), reportSent(typed, values.cutNumbers));
    QString sent;
    for (const QChar c : text.toUpper()) {
        if (c.isSpace()) {
            // A blank is added only after a kept character, so a dropped character between two
            // spaces still leaves one blank: "a # b" gives "A B".
            if (!sent.isEmpty() && !sent.endsWith(u' ')) {
                sent += u' ';
            }
        } else if (sendable(c)) {
            sent += c;
        }
    }
    return sent.trimmed();
}

// The first reading after construction or reset() is always returned, even when it is no band;
// later readings are returned only when they differ from the last. Readings 1, 1, none, 1 return
// 1, nothing, nothing, 1.
std::optional<int> BandFollower::follow(std::optional<int> radioBand) {
    const bool moved = !m_seen || radioBand != m_last;
    m_seen = true;
    m_last = radioBand;
    return moved ? radioBand : std::nullopt;
}

// What the window thread and the worker share. The worker holds it too, so that a worker left
// behind by the destructor still has it.
struct Radio::Worker {
    // One request for the rig: Send uses text, Speed uses wpm, and Stop uses neither.
    struct Job {
        enum Kind { Send, Stop, Speed } kind;
        QString text;
        int wpm = 0;
    };

    explicit Worker(RadioTiming t) : timing(t) {}

    void run();
    void setStatus(const Status& next);
    static void runJobs(RigControl& rig, const std::deque<Job>& jobs);

    const RadioTiming timing;
    std::mutex mutex; // guards what follows, up to `notify`
    std::condition_variable wake;
    RadioSettings settings;
    bool reopen = false;
    bool quit = false;
    bool finished = false;
    std::deque<Job> jobs;
    Status status;
    std::mutex notifyMutex; // held while `notify` runs, so that the destructor can clear it
    std::function<void()> notify;
};

Radio::Radio(RadioTiming timing) : m_worker(std::make_shared<Worker>(timing)) {
    // The lambda keeps `this`; the destructor clears it before a worker could outlive the Radio.
    m_worker->notify = [this] { Q_EMIT changed(); };
}

Radio::~Radio() {
    Worker& w = *m_worker;
    {
        // This is cleared first and under notifyMutex, so a notify already running finishes before
        // the destructor goes on. None runs afterwards, so a worker left behind never emits on a
        // destroyed Radio.
        const std::lock_guard lock(w.notifyMutex);
        w.notify = nullptr;
    }
    // No thread was ever started, because the radio was never enabled.
    if (!m_thread.joinable()) {
        return;
    }
    bool finished = false;
    {
        std::unique_lock lock(w.mutex);
        w.quit = true;
        w.wake.notify_all();
        // Waits at most two seconds for run() to set finished, which it does after letting go of
        // the rig.
        finished = w.wake.wait_for(lock, std::chrono::seconds(2), [&w] { return w.finished; });
    }
    // A worker blocked in a connection attempt ends by itself later; the program does not wait
    // for it.
    finished ? m_thread.join() : m_thread.detach();
}

void Radio::configure(const RadioSettings& settings) {
    Worker& w = *m_worker;
    {
        const std::lock_guard lock(w.mutex);
        const RadioSettings& was = w.settings;
        // Only these four fields need a new connection. Jobs queued for the old one are dropped,
        // and the new wpm reaches the rig when run() opens it. A changed wpm alone goes to the
        // open rig as a Speed job.
        const bool reconnect = settings.enabled != was.enabled || settings.model != was.model ||
                               settings.port != was.port || settings.serialSpeed != was.serialSpeed;
        if (reconnect) {
            w.reopen = true;
            w.jobs.clear();
        } else if (settings.wpm != was.wpm) {
            w.jobs.push_back({Worker::Job::Speed, {}, settings.wpm});
        }
        w.settings = settings;
        if (!settings.enabled && !m_thread.joinable()) {
            return; // never switched on: no thread at all
        }
        // The thread is started once and lives until the destructor. Switching the radio off
        // changes enabled and so sets reopen, and the worker then waits rather than ends.
        if (!m_thread.joinable()) {
            // The lambda holds its own copy of the shared_ptr, so the Worker outlives a Radio
            // whose thread was detached.
            m_thread = std::thread([worker = m_worker] { worker->run(); });
        }
    }
    w.wake.notify_all();
}

bool Radio::enabled() const {
    const std::lock_guard lock(m_worker->mutex);
    return m_worker->settings.enabled;
}

Radio::Status Radio::status() const {
    const std::lock_guard lock(m_worker->mutex);
    return m_worker->status;
}

void Radio::send(const QString& text) {
    Worker& w = *m_worker;
    {
        const std::lock_guard lock(w.mutex);
        if (w.status.link != Link::Connected || text.isEmpty()) {
            return; // a message sent later than the operator meant it would be worse than none
        }
        w.jobs.push_back({Worker::Job::Send, text, 0});
    }
    w.wake.notify_all();
}

void Radio::stopSending() {
    Worker& w = *m_worker;
    {
        const std::lock_guard lock(w.mutex);
        if (w.status.link != Link::Connected) {
            return;
        }
        // Queued texts go, but Speed jobs stay. The Stop goes in front of them, so the rig stops
        // before anything else queued runs.
        std::erase_if(w.jobs, [](const Worker::Job& job) { return job.kind == Worker::Job::Send; });
        w.jobs.push_front({Worker::Job::Stop, {}, 0});
    }
    w.wake.notify_all();
}

void Radio::setKeyerSpeed(int wpm) {
    Worker& w = *m_worker;
    {
        const std::lock_guard lock(w.mutex);
        // Stored even while disconnected, so the next open applies it and a later configure with
        // the same wpm queues nothing.
        w.settings.wpm = wpm;
        if (w.status.link != Link::Connected) {
            return; // set when the rig is opened
        }
        w.jobs.push_back({Worker::Job::Speed, {}, wpm});
    }
    w.wake.notify_all();
}

// The status is compared and stored under mutex, but notify runs with only notifyMutex held. A
// slot of changed that calls status() takes mutex, so every caller in run() releases the lock
// before calling this. Nothing is emitted when the status is unchanged.
void Radio::Worker::setStatus(const Status& next) {
    bool moved = false;
    {
        const std::lock_guard lock(mutex);
        moved = next != status;
        status = next;
    }
    if (moved) {
        const std::lock_guard lock(notifyMutex);
        if (notify) {
            notify();
        }
    }
}

void Radio::Worker::runJobs(RigControl& rig, const std::deque<Job>& jobs) {
    // A command the rig refuses (a model without a keyer stop, say) leaves the link as it is; a
    // rig that went away is found by the next reading.
    for (const Job& job : jobs) {
        // Each job has its own try, so a refused command does not skip the jobs after it.
        try {
            switch (job.kind) {
            case Job::Send:
                rig.sendMorse(job.text);
                break;
            case Job::Stop:
                rig.stopMorse();
                break;
            case Job::Speed:
                rig.setKeyerSpeed(job.wpm);
                break;
            }
        } catch (const RigError&) {
        }
    }
}

// Each pass handles one case and loops, in this order: quit, a pending reopen, radio off, no rig
// yet, queued jobs, a due frequency read. Otherwise it sleeps until the next read. Every rig call
// and setStatus runs with the lock released, so the window thread never waits on the rig.
void Radio::Worker::run() {
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<RigControl> rig;
    Clock::time_point nextPoll = Clock::now();

    std::unique_lock lock(mutex);
    while (!quit) {
        if (reopen) {
            reopen = false;
            lock.unlock();
            // The rig is closed unlocked. The status goes back to Off, so the next open shows
            // Connecting again.
            rig.reset();
            setStatus({});
            lock.lock();
            continue;
        }
        if (!settings.enabled) {
            wake.wait(lock, [this] { return quit || reopen; });
            continue;
        }
        if (!rig) {
            const RadioSettings wanted = settings;
            // Connecting is shown only on the first attempt after start or reopen; retries after a
            // loss keep Lost and its error.
            const bool first = status.link == Link::Off;
            lock.unlock();
            if (first) {
                setStatus({Link::Connecting, std::nullopt, {}});
            }
            QString error;
            try {
                auto opened = std::make_unique<RigControl>(wanted.model, wanted.port,
                                                           wanted.serialSpeed, timing.rigTimeoutMs);
                opened->open();
                // Every fresh connection gets the keyer speed from the copied settings.
                runJobs(*opened, {{Job::Speed, {}, wanted.wpm}});
                rig = std::move(opened);
            } catch (const AppError& e) {
                error = e.message();
            }
            setStatus(rig ? Status{Link::Connected, std::nullopt, {}}
                          : Status{Link::Lost, std::nullopt, error});
            // A fresh connection is read at once, not one poll interval later.
            nextPoll = Clock::now();
            lock.lock();
            if (!rig) {
                // Jobs queued before a failed open are dropped. The worker then waits
                // timing.retry, unless quit or reopen comes first.
                jobs.clear();
                wake.wait_for(lock, timing.retry, [this] { return quit || reopen; });
            }
            continue;
        }
        if (!jobs.empty()) {
            // The whole queue is taken under the lock and run without it, so send() can queue more
            // meanwhile. Jobs run before the next frequency read.
            std::deque<Job> taken;
            taken.swap(jobs);
            lock.unlock();
            runJobs(*rig, taken);
            lock.lock();
            continue;
        }
        if (Clock::now() >= nextPoll) {
            lock.unlock();
            try {
                const double hz = rig->frequency();
                setStatus({Link::Connected, hz, {}});
            } catch (const AppError& e) {
                // A failed read drops the rig. The next pass tries to open it at once, and only a
                // failed open waits timing.retry.
                rig.reset();
                setStatus({Link::Lost, std::nullopt, e.message()});
            }
            nextPoll = Clock::now() + timing.poll;
            lock.lock();
            continue;
        }
        wake.wait_until(lock, nextPoll, [this] { return quit || reopen || !jobs.empty(); });
    }
    // The rig is closed before finished is set, so a destructor that sees finished joins without
    // waiting on the rig.
    lock.unlock();
    rig.reset();
    lock.lock();
    finished = true;
    wake.notify_all();
}

RadioSetup::RadioSetup(const StationIdentity& station, QString settingsPath)
    : m_station(station), m_settingsPath(std::move(settingsPath)) {}

void RadioSetup::load() {
    m_settings = readRadioSettings(m_settingsPath);
}

void RadioSetup::start() {
    m_link.configure(m_settings);
}

void RadioSetup::apply(const RadioSettings& settings) {
    m_settings = settings;
    m_link.configure(settings);
    writeRadioSettings(m_settingsPath, settings);
}

MessageValues RadioSetup::messageValues(const QString& entryText) const {
    // The callsign on the air: the station's, else the operator's own.
    const QString call =
        m_station.stationCall.isEmpty() ? m_station.operatorCall : m_station.stationCall;
    return {call, entryText, m_settings.cutNumbers};
}

} // namespace vu
