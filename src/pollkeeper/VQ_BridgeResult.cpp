#include "pollkeeper/VQ_BridgeResult.h"

#include <QMetaObject>
#include <QTimer>
#include <map>
#include <mutex>

#include "platform/Clock.h"
#include "platform/SafeCall.h"

namespace pollkeeper {

namespace {
// Exchanges whose first result has not come yet, and their bridge.
std::mutex g_mutex;
std::map<uint32_t, TVQ_BridgeResult*> g_waiting;
uint32_t g_lastExchange = 0;

void* ContextOf(uint32_t exchange) { return reinterpret_cast<void*>(static_cast<uintptr_t>(exchange)); }
}  // namespace

TVQ_BridgeResult::TVQ_BridgeResult() : timers_(std::make_unique<QObject>()) {}

TVQ_BridgeResult::~TVQ_BridgeResult() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto it = g_waiting.begin(); it != g_waiting.end();)
    it = it->second == this ? g_waiting.erase(it) : std::next(it);
}

uint32_t TVQ_BridgeResult::NewExchange() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (++g_lastExchange == 0) ++g_lastExchange;  // 0 is no exchange
  g_waiting[g_lastExchange] = this;
  return g_lastExchange;
}

TDllResultEvent TVQ_BridgeResult::GoodEvent(uint32_t exchange) const {
  return TDllResultEvent{&BridgeGoodResult, ContextOf(exchange)};
}
TDllResultEvent TVQ_BridgeResult::BadEvent(uint32_t exchange) const {
  return TDllResultEvent{&BridgeBadResult, ContextOf(exchange)};
}

void TVQ_BridgeResult::BridgeGoodResult(void* context, std::uint8_t code) { Post(context, true, code); }
void TVQ_BridgeResult::BridgeBadResult(void* context, std::uint8_t code) { Post(context, false, code); }

void TVQ_BridgeResult::Post(void* context, bool good, std::uint8_t code) {
  const auto exchange = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
  // Held while posting: the bridge's destructor waits for it, so the bridge
  // and its object are alive until the post is made.
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_waiting.find(exchange);
  if (it == g_waiting.end()) return;  // a second result, or nobody waits any more
  TVQ_BridgeResult* bridge = it->second;
  g_waiting.erase(it);
  // A library may report from a thread of its own, where no timer runs: the
  // result is posted to the bridge's object, whose thread (the main one)
  // starts the delay.
  QObject* timers = bridge->timers_.get();
  QMetaObject::invokeMethod(
      timers,
      [bridge, timers, exchange, good, code] {
        QTimer::singleShot(platform::ScaledInterval(bridge->Interval), timers,
                           [bridge, exchange, good, code] { bridge->Deliver(exchange, good, code); });
      },
      Qt::QueuedConnection);
}

void TVQ_BridgeResult::Deliver(uint32_t exchange, bool good, std::uint8_t code) {
  platform::SafeCall("result bridge", [&] {
    const THandler handler = good ? OnGoodResult : OnBadResult;
    if (handler) handler(exchange, code);
  });
}

}  // namespace pollkeeper
