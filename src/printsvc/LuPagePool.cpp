/*
 * Hands mapped sections from one recording to the next through a process-wide stack. Pages enter
 * through Give and leave through Take, newest first, and the count of live TRecording objects
 * decides whether Give keeps or frees them. One mutex guards both the stack and the count.
 */
#include "printsvc/LuPagePool.h"

namespace printsvc {

TLuPagePool& TLuPagePool::Process() {
  static TLuPagePool* pool = new TLuPagePool;  // never destroyed: streams may outlive statics
  return *pool;
}

std::unique_ptr<TLuSharedMem> TLuPagePool::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pages_.empty()) return nullptr;
  std::unique_ptr<TLuSharedMem> page = std::move(pages_.back());
  pages_.pop_back();
  return page;
}

void TLuPagePool::Give(std::unique_ptr<TLuSharedMem> page) {
  if (!page || !page->Private || !page->Active || !page->Memory || page->Size != kPageSize) return;
  std::unique_ptr<TLuSharedMem> freed;  // freed outside the lock
  std::lock_guard<std::mutex> lock(mutex_);
  if (recording_ == 0 || static_cast<int>(pages_.size()) >= kMaxPages) freed = std::move(page);
  else pages_.push_back(std::move(page));
}

int TLuPagePool::Kept() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(pages_.size());
}

void TLuPagePool::Clear() {
  // Declared before the lock, so it is destroyed after the mutex is released and the unmapping
  // holds up no other thread.
  std::vector<std::unique_ptr<TLuSharedMem>> freed;
  std::lock_guard<std::mutex> lock(mutex_);
  freed.swap(pages_);
}

TLuPagePool::TRecording::TRecording() {
  TLuPagePool& pool = Process();
  std::lock_guard<std::mutex> lock(pool.mutex_);
  ++pool.recording_;
}

TLuPagePool::TRecording::~TRecording() {
  TLuPagePool& pool = Process();
  std::vector<std::unique_ptr<TLuSharedMem>> freed;  // freed outside the lock
  std::lock_guard<std::mutex> lock(pool.mutex_);
  if (--pool.recording_ == 0) freed.swap(pool.pages_);
}

}  // namespace printsvc
