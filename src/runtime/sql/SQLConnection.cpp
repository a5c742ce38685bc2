/*
 * Runs SQL either directly on the caller's thread, through _session, or on a worker thread with
 * its own SQLiteSession. In the asynchronous mode enqueue() records each operation in _pending and
 * pushes a matching job; the worker runs the jobs in order and posts batches of outcomes to the
 * loop, where complete() pairs them with _pending from the front. Callers hear of the result
 * through a responder, an event or their statement. Both queues must therefore hold the same
 * operations in the same order; cancel jobs stay out of the pairing by carrying id 0.
 */
#include "runtime/sql/SQLConnection.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/sql/SQLErrorEvent.h"
#include "runtime/sql/SQLEvent.h"
#include "runtime/sql/SQLStatement.h"

namespace runtime {

// What the worker is asked to do; plain data, copied off the loop thread.
struct SQLConnection::Job {
    std::uint64_t id = 0;  // 0: nobody waits for the answer
    // Decides which of the fields below run() reads: path, mode and busyTimeoutMs for Open, lock
    // for Begin, key for the statement kinds, with text and parameters just for Execute.
    Kind kind = Kind::Execute;
    std::uint64_t key = 0;
    std::string text;
    SQLParameters parameters;
    int prefetch = -1;
    SQLTransactionLockType lock = SQLTransactionLockType::Deferred;
    std::string path;
    SQLMode mode = SQLMode::Read;
    int busyTimeoutMs = 0;
};

// What run() brings back for one job. A result is set when Execute or Next succeeds; inTransaction
// is the session's state right after the job, even if it failed.
struct SQLConnection::Outcome {
    std::uint64_t id = 0;
    std::shared_ptr<const SQLResult> result;
    std::optional<SQLError> error;
    bool inTransaction = false;
};

// The thread of one asynchronous connection: it owns the database handle and
// runs jobs strictly in the order they were queued.
class SQLConnection::Worker {
public:
    // Caps a batch, so that answers still reach the loop regularly while the queue does not run
    // empty.
    static constexpr std::size_t MAX_BATCH = 256;

    Worker(PostHandle post, std::weak_ptr<SQLConnection> owner)
        : _post(std::move(post)), _owner(std::move(owner)), _thread([this] { loop(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        // Waits until the jobs already queued have run, so destroying a connection can block its
        // thread for that long.
        _thread.join();
    }

    void push(Job job) {
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }

    // Results the loop is done with are freed here: dropping many thousand
    // rows is work the loop thread need not do between frames.
    void discard(std::vector<std::shared_ptr<const SQLResult>> spent) {
        if (spent.empty()) return;
        {
            std::lock_guard lock(_mutex);
            for (auto& r : spent) _spent.push_back(std::move(r));
        }
        _wake.notify_one();
    }

private:
    void loop() {
        std::vector<Outcome> batch;
        for (;;) {
            Job job;
            bool more = false;
            std::vector<std::shared_ptr<const SQLResult>> spent;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_jobs.empty() || !_spent.empty(); });
                // Taken out under the lock but freed after it is released, so push() on the loop
                // thread does not wait while rows are destroyed.
                spent.swap(_spent);
                if (_jobs.empty()) {
                    // Stopping takes effect only once the job queue is empty.
                    if (_stopping) break;
                    continue;  // only results to free
                }
                // Jobs already queued still run, so no write asked for is lost.
                job = std::move(_jobs.front());
                _jobs.pop_front();
                more = !_jobs.empty();
            }
            spent.clear();
            Outcome out = run(job);
            if (job.id != 0) batch.push_back(std::move(out));
            // Answers travel to the loop in batches while work keeps coming,
            // so a long queue does not pay one hand-over per statement.
            if (!more || batch.size() >= MAX_BATCH) flush(batch);
        }
        flush(batch);
        // An exception leaving a thread's function would end the program, and nobody is left to be
        // told of a failed close.
        try {
            _session.close();
        } catch (const SQLError&) {
        }
    }

    void flush(std::vector<Outcome>& batch) {
        if (batch.empty()) return;
        _post.post([owner = _owner, outcomes = std::move(batch)]() mutable {
            std::vector<std::shared_ptr<const SQLResult>> spent;
            for (auto& out : outcomes) {
                // Locked anew for each outcome, because a listener may drop the connection in the
                // middle of a batch; the remaining answers are then discarded.
                auto c = owner.lock();
                if (!c) return;
                c->complete(out);
                // Delivered results are collected and sent back, so that the worker does the
                // freeing unless someone else still holds them.
                if (out.result) spent.push_back(std::move(out.result));
            }
            if (auto c = owner.lock(); c && c->_worker) c->_worker->discard(std::move(spent));
        });
        // Brings the moved-from vector back to a known empty state before it is used again.
        batch.clear();
    }

    Outcome run(const Job& job) {
        Outcome out;
        out.id = job.id;
        try {
            switch (job.kind) {
                case Kind::Open: _session.open(job.path, job.mode, job.busyTimeoutMs); break;
                case Kind::Close: _session.close(); break;
                case Kind::Begin: _session.begin(job.lock); break;
                case Kind::Commit: _session.commit(); break;
                case Kind::Rollback: _session.rollback(); break;
                case Kind::Execute:
                    out.result = std::make_shared<SQLResult>(_session.execute(job.key, job.text, job.parameters, job.prefetch));
                    break;
                case Kind::Next: out.result = std::make_shared<SQLResult>(_session.next(job.key, job.prefetch)); break;
                case Kind::Cancel: _session.cancel(job.key); break;
            }
        } catch (const SQLError& e) {
            out.error = e;
        } catch (const std::exception& e) {
            // Other exceptions become an SQLError too, so the thread goes on and the pending
            // operation still gets its answer; without one, complete() would refuse all that
            // follow.
            out.error = SQLError(SQLError::EXECUTE, e.what(), "internal error");
        }
        out.inTransaction = _session.inTransaction();
        return out;
    }

    PostHandle _post;
    std::weak_ptr<SQLConnection> _owner;
    // Used just by loop() and run() on the worker's own thread, so it needs no lock.
    SQLiteSession _session;
    // Guards _jobs, _spent and _stopping, which both threads touch.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::vector<std::shared_ptr<const SQLResult>> _spent;
    bool _stopping = false;
    std::thread _thread;  // last: starts once everything above exists
};

SQLConnection::SQLConnection() = default;

SQLConnection::~SQLConnection() {
    // The worker finishes what was queued, then closes its handle.
    _worker.reset();
    if (_session) {
        try {
            _session->close();
        } catch (const SQLError&) {
        }
    }
}

bool SQLConnection::inTransaction() const {
    // The state reported with the last answer handled, so a begin that is still queued does not
    // show yet.
    if (_async) return _inTransaction;
    return _session && _session->inTransaction();
}

void SQLConnection::open(const std::string& path, SQLMode mode) {
    if (_state != State::Closed) throw IllegalOperationError("SQLConnection: the connection is already open");
    auto session = std::make_unique<SQLiteSession>();
    // Opened in a local first: if this throws, the connection stays Closed and its members are
    // unchanged.
    session->open(path, mode, _busyTimeoutMs);
    _session = std::move(session);
    _async = false;
    _path = path;
    _mode = mode;
    _state = State::Open;
}

void SQLConnection::openAsync(const std::string& path, SQLMode mode, SQLResponder responder) {
    if (_state != State::Closed) throw IllegalOperationError("SQLConnection: the connection is already open");
    auto* app = Application::current();
    if (!app) throw IllegalOperationError("SQLConnection: an asynchronous connection needs a running Application");
    // A worker from an earlier asynchronous open is kept and used again, since closing ends its
    // session but not its thread.
    if (!_worker) {
        auto self = std::static_pointer_cast<SQLConnection>(shared_from_this());
        _worker = std::make_unique<Worker>(app->postHandle(), self);
    }
    _session.reset();
    _async = true;
    _path = path;
    _mode = mode;
    // Set at once, so statements and transactions may be queued before the open is answered; they
    // run behind it.
    _state = State::Opening;
    Job job;
    job.path = path;
    job.mode = mode;
    job.busyTimeoutMs = _busyTimeoutMs;
    enqueue(Kind::Open, std::move(responder), nullptr, std::move(job));
}

void SQLConnection::close(SQLResponder responder) {
    if (_state == State::Closed || _state == State::Closing) return;
    if (!_async) {
        // Set before closing, so the connection counts as closed even if close() throws.
        _state = State::Closed;
        auto session = std::move(_session);
        session->close();
        return;
    }
    // Refuses new operations from now on, while those queued earlier still run and are answered
    // before the close.
    _state = State::Closing;
    enqueue(Kind::Close, std::move(responder), nullptr, Job{});
}

void SQLConnection::requireUsable(const char* what) const {
    bool usable = _async ? (_state == State::Opening || _state == State::Open) : _state == State::Open;
    if (!usable) throw IllegalOperationError(std::string("SQLConnection: ") + what + " needs an open connection");
}

void SQLConnection::begin(SQLTransactionLockType lock, SQLResponder responder) {
    requireUsable("begin");
    // In the synchronous mode the responder is not called: the outcome is the plain return or an
    // exception. The same holds for commit, rollback and close.
    if (!_async) {
        _session->begin(lock);
        return;
    }
    Job job;
    job.lock = lock;
    enqueue(Kind::Begin, std::move(responder), nullptr, std::move(job));
}

void SQLConnection::commit(SQLResponder responder) {
    requireUsable("commit");
    if (!_async) {
        _session->commit();
        return;
    }
    enqueue(Kind::Commit, std::move(responder), nullptr, Job{});
}

void SQLConnection::rollback(SQLResponder responder) {
    requireUsable("rollback");
    if (!_async) {
        _session->rollback();
        return;
    }
    enqueue(Kind::Rollback, std::move(responder), nullptr, Job{});
}

SQLResult SQLConnection::runStatement(SQLStatement& statement, Kind kind, int prefetch, SQLResponder responder) {
    requireUsable("execute");
    if (!_async) {
        if (kind == Kind::Next) return _session->next(statement.key(), prefetch);
        return _session->execute(statement.key(), statement.text(), statement.parameters(), prefetch);
    }
    Job job;
    job.key = statement.key();
    job.prefetch = prefetch;
    // Next sends just the key and row count, because the session goes on with the execution it
    // holds under that key.
    if (kind == Kind::Execute) {
        job.text = statement.text();
        job.parameters = statement.parameters();
    }
    // The pending entry holds the statement until its answer is delivered, even if the caller lets
    // go of it; the statement must be owned by a shared_ptr for this.
    enqueue(kind, std::move(responder), std::static_pointer_cast<SQLStatement>(statement.shared_from_this()), std::move(job));
    // An empty placeholder; the rows arrive later through SQLStatement::deliver().
    return {};
}

void SQLConnection::cancelStatement(std::uint64_t key) {
    if (_async) {
        if (!_worker || _state == State::Closed) return;
        Job job;
        job.kind = Kind::Cancel;
        job.key = key;
        // Pushed past enqueue(), so its id stays 0 and no pending entry is made. It takes its turn
        // in the queue and does not interrupt jobs ahead of it.
        _worker->push(std::move(job));  // no answer: nothing waits for it
        return;
    }
    if (_session) _session->cancel(key);
}

void SQLConnection::enqueue(Kind kind, SQLResponder responder, std::shared_ptr<SQLStatement> statement, Job job) {
    job.id = _nextJob++;
    job.kind = kind;
    // Recorded in the same order as the jobs are pushed, which complete() relies on. The id must
    // not be 0, as the worker sends no outcome for that.
    _pending.push_back(PendingOp{job.id, kind, std::move(statement), std::move(responder)});
    _worker->push(std::move(job));
}

void SQLConnection::answer(const char* eventType, const SQLResponder& responder, const Outcome& outcome) {
    if (outcome.error) {
        // A responder callback replaces the event, and each side is decided alone: with just a
        // result callback, an error still goes out as an SQLErrorEvent.
        if (responder.error) responder.error(*outcome.error);
        else dispatch<SQLErrorEvent>(*outcome.error);
    } else {
        if (responder.result) responder.result(SQLResult{});
        else dispatch<SQLEvent>(eventType);
    }
}

void SQLConnection::complete(Outcome& outcome) {
    // Answers come in queue order; anything else would be a worker fault.
    if (_pending.empty() || _pending.front().id != outcome.id) return;
    // Removed before any callback runs, so a listener can queue further operations behind a
    // consistent list.
    PendingOp op = std::move(_pending.front());
    _pending.pop_front();
    // Follows the answers, not the worker: if begin and commit arrive in one batch, the begin
    // listener still sees an open transaction although the commit has already run.
    _inTransaction = outcome.inTransaction;
    // Keeps this connection alive while listeners run; one may drop the last
    // outside reference.
    auto keep = shared_from_this();
    switch (op.kind) {
        case Kind::Open:
            // If close() was called in the meantime the state is Closing, and a late open answer
            // must not turn it back to Open.
            if (_state == State::Opening) _state = outcome.error ? State::Closed : State::Open;
            answer(SQLEvent::OPEN, op.responder, outcome);
            break;
        case Kind::Close:
            // Closed even when the close reported an error, so the connection can be opened again.
            _state = State::Closed;
            _inTransaction = false;
            answer(SQLEvent::CLOSE, op.responder, outcome);
            break;
        case Kind::Begin: answer(SQLEvent::BEGIN, op.responder, outcome); break;
        case Kind::Commit: answer(SQLEvent::COMMIT, op.responder, outcome); break;
        case Kind::Rollback: answer(SQLEvent::ROLLBACK, op.responder, outcome); break;
        case Kind::Execute:
        case Kind::Next:
            // The error pointer refers into this outcome and is valid just for the duration of the
            // call.
            op.statement->deliver(outcome.result, outcome.error ? &*outcome.error : nullptr, op.responder);
            break;
        case Kind::Cancel: break;
    }
}

}  // namespace runtime
