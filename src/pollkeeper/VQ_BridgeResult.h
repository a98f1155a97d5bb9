#pragma once
// Carries a library's completion callback to the main thread: the callback
// only stores the code and starts a one-second timer, so the scheduler
// handles the result after the library's call into it has returned, never
// inside the library's call chain.
//
// Each exchange gets its own callback context, a number and not a pointer:
// a library that reports late, after its exchange was abandoned, or twice,
// or after the scheduler's objects have gone, can never reach freed memory.
// Only the first result of an exchange is delivered.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "registry/LibraryContracts.h"

namespace pollkeeper {

class TVQ_BridgeResult {
 public:
  TVQ_BridgeResult();
  ~TVQ_BridgeResult();
  TVQ_BridgeResult(const TVQ_BridgeResult&) = delete;
  TVQ_BridgeResult& operator=(const TVQ_BridgeResult&) = delete;

  // A new exchange number whose results this bridge will deliver.
  uint32_t NewExchange();
  // The callback pairs handed to the library for that exchange.
  TDllResultEvent GoodEvent(uint32_t exchange) const;
  TDllResultEvent BadEvent(uint32_t exchange) const;

  static void BridgeGoodResult(void* context, std::uint8_t code);
  static void BridgeBadResult(void* context, std::uint8_t code);

  using THandler = std::function<void(uint32_t exchange, std::uint8_t code)>;
  THandler OnGoodResult;
  THandler OnBadResult;
  // Delay between the callback and the handler (ms, through the time scale).
  int Interval = 1000;

 private:
  static void Post(void* context, bool good, std::uint8_t code);
  void Deliver(uint32_t exchange, bool good, std::uint8_t code);

  std::unique_ptr<QObject> timers_;  // owns the pending deliveries
};

}  // namespace pollkeeper
