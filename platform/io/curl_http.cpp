/*
 * Runs HTTP GETs on one worker thread around a libcurl multi handle. get() queues a request under
 * the mutex and wakes the worker, whose loop in run() starts it, drives the transfer and finishes
 * the request with a result. Cancelling publishes the result at once on the caller's thread, and
 * the worker drops the transfer on its next pass. While the worker runs, other threads touch the
 * multi handle only to wake it. The destructor sets a flag, wakes the worker and joins it, and the
 * worker finishes what is left as cancelled.
 */
#include "platform/io/curl_http.h"

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <vector>

namespace plat {
namespace {
std::once_flag curlReady;
constexpr long kMaxRedirects = 5;
}  // namespace

class CurlHttp::Request : public HttpRequest {
public:
    Request(std::string url, std::weak_ptr<Core> core) : HttpRequest(std::move(url)), core_(std::move(core)) {}
    using HttpRequest::finish;
    using HttpRequest::finished;

protected:
    void onCancelled() override;

private:
    // Weak, because a caller may keep a request longer than the client lives; cancelling then
    // finds no core and wakes nobody.
    std::weak_ptr<Core> core_;
};

struct CurlHttp::Core {
    // libcurl is given this object's address for the body and for the error text, so it lives on
    // the heap and must not move while its transfer runs.
    struct Transfer {
        std::shared_ptr<Request> request;
        CURL* easy = nullptr;
        std::string body;
        size_t maxBody = 0;
        bool overLimit = false;
        char errorText[CURL_ERROR_SIZE] = {};
        ~Transfer() {
            // A handle that was added to the multi handle must be removed from it before this
            // runs, which is why run() removes first and erases second.
            if (easy) curl_easy_cleanup(easy);
        }
    };
    using Transfers = std::map<CURL*, std::unique_ptr<Transfer>>;

    Options options;
    CURLM* multi = nullptr;
    // Guards stopping and queued. The active transfers need no lock, as they are local to the
    // worker.
    std::mutex mutex;
    bool stopping = false;
    std::vector<std::shared_ptr<Request>> queued;

    ~Core() {
        if (multi) curl_multi_cleanup(multi);
    }
    // Safe from any thread; a wake-up before the worker sleeps is not lost.
    void wake() { curl_multi_wakeup(multi); }
    void run();
    void start(std::shared_ptr<Request> request, Transfers& active);
    CURLcode configure(Transfer& t);
    void complete(Transfer& t, CURLcode code);
    static size_t onBody(char* data, size_t size, size_t count, void* transfer);
};

void CurlHttp::Request::onCancelled() {
    if (auto core = core_.lock()) core->wake();
}

CurlHttp::CurlHttp(int timeoutSeconds) : CurlHttp([timeoutSeconds] {
    Options o;
    o.timeoutSeconds = timeoutSeconds;
    return o;
}()) {}

CurlHttp::CurlHttp(Options options) : core_(std::make_shared<Core>()) {
    // The global set-up belongs to the process, so several clients share a single call.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (options.timeoutSeconds <= 0) options.timeoutSeconds = kDefaultTimeoutSeconds;
    core_->options = std::move(options);
    core_->multi = curl_multi_init();
    // Without a multi handle no worker starts, and get() sees that from worker_ not being
    // joinable. The raw pointer stays valid because the destructor joins the thread before core_
    // is released.
    if (core_->multi) worker_ = std::thread([core = core_.get()] { core->run(); });
}

CurlHttp::~CurlHttp() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
    }
    // Cuts short a poll that could otherwise sleep for up to a second.
    core_->wake();
    worker_.join();
}

std::shared_ptr<HttpRequest> CurlHttp::get(std::string url) {
    auto request = std::make_shared<Request>(std::move(url), core_);
    if (!worker_.joinable()) {
        // Callers get a finished request rather than null, so they can poll it like any other.
        request->finish(HttpResult::failure("the HTTP client could not start"));
        return request;
    }
    {
        std::lock_guard lock(core_->mutex);
        core_->queued.push_back(request);
    }
    core_->wake();
    return request;
}

// The worker's loop. Each pass takes the queue, drops cancelled transfers, lets libcurl do what it
// can without blocking, hands out results and then sleeps until there is something to do.
void CurlHttp::Core::run() {
    Transfers active;
    for (;;) {
        std::vector<std::shared_ptr<Request>> incoming;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            // The swap keeps the lock short: transfers are set up after it is released, so get()
            // does not wait for that.
            incoming.swap(queued);
        }
        for (auto& r : incoming) start(std::move(r), active);
        for (auto it = active.begin(); it != active.end();) {
            if (it->second->request->finished()) {  // cancelled
                curl_multi_remove_handle(multi, it->first);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            // Handle and code are copied out first, since removing the handle invalidates msg.
            CURLcode code = msg->data.result;
            auto it = active.find(easy);
            if (it == active.end()) continue;
            complete(*it->second, code);
            curl_multi_remove_handle(multi, easy);
            active.erase(it);
        }
        // Returns early on socket activity, a libcurl time-out or wake(); otherwise after 1000 ms.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, t] : active) {
        // finish() changes nothing on a request that already has a result, so one cancelled just
        // before keeps its own.
        t->request->finish(HttpResult::failure("cancelled"));
        curl_multi_remove_handle(multi, easy);
    }
    active.clear();
    std::lock_guard lock(mutex);
    for (auto& r : queued) r->finish(HttpResult::failure("cancelled"));
    queued.clear();
}

// Turns a request into a running transfer. Each failure finishes the request with a reason, and
// the Transfer going out of scope frees the easy handle.
void CurlHttp::Core::start(std::shared_ptr<Request> request, Transfers& active) {
    if (request->finished()) return;  // cancelled while queued
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->maxBody = options.maxBodyBytes;
    t->easy = curl_easy_init();
    if (!t->easy) {
        request->finish(HttpResult::failure("cannot start a transfer"));
        return;
    }
    if (CURLcode code = configure(*t); code != CURLE_OK) {
        request->finish(HttpResult::failure(std::string("cannot start a transfer: ") + curl_easy_strerror(code)));
        return;
    }
    if (CURLMcode code = curl_multi_add_handle(multi, t->easy); code != CURLM_OK) {
        request->finish(HttpResult::failure(std::string("cannot start a transfer: ") + curl_multi_strerror(code)));
        return;
    }
    CURL* easy = t->easy;
    active.emplace(easy, std::move(t));
}

CURLcode CurlHttp::Core::configure(Transfer& t) {
    CURLcode code = CURLE_OK;
    // Keeps the first error and skips the options after it, so the caller learns which failure
    // came first and never starts a half-configured transfer.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(t.easy, option, value);
    };
    set(CURLOPT_URL, t.request->url().c_str());
    // Neither the address nor a redirect may lead to file:, ftp: or any other scheme.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Signals would reach the game's thread; the time-out works without them.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds) * 1000L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) set(CURLOPT_CAINFO, options.caFile.c_str());
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
    set(CURLOPT_WRITEFUNCTION, &Core::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errorText);
    set(CURLOPT_USERAGENT, "porumea");
    return code;
}

// The announced length is checked up front; this catches bodies sent without one.
size_t CurlHttp::Core::onBody(char* data, size_t size, size_t count, void* transfer) {
    auto* t = static_cast<Transfer*>(transfer);
    size_t n = size * count;
    // Compares with the room left instead of adding sizes, which could overflow. The body never
    // exceeds the limit, so the subtraction cannot wrap. With a limit of 10 and 8 bytes held, 2
    // more are accepted and 3 are refused.
    if (n > t->maxBody - t->body.size()) {
        t->overLimit = true;
        // Taking fewer bytes than offered makes libcurl abort with a write error; overLimit lets
        // complete() name the real cause.
        return 0;
    }
    t->body.append(data, n);
    return n;
}

void CurlHttp::Core::complete(Transfer& t, CURLcode code) {
    long response = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response);
    int status = static_cast<int>(response);
    HttpResult result;
    // CURLE_OK only means that the exchange worked: a 404 comes through here too and gets its
    // error text from response().
    if (code == CURLE_OK) {
        result = HttpResult::response(status, std::move(t.body));
    } else if (t.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        result = HttpResult::failure("response body larger than " + std::to_string(t.maxBody) + " bytes", status);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result = HttpResult::timeout(options.timeoutSeconds);
        // timeout() leaves the status at 0, but the headers may have arrived before time ran out.
        result.status = status;
    } else {
        // libcurl does not fill the error buffer for every failure, so the general text for the
        // code stands in.
        result = HttpResult::failure(t.errorText[0] ? t.errorText : curl_easy_strerror(code), status);
    }
    t.request->finish(std::move(result));
}

}  // namespace plat
