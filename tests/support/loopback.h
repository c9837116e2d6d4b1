#pragma once
// TCP on 127.0.0.1 for the tests that put a caller's connection between a program and the test:
// a port to serve on, a connection to it, and a relay that copies between two descriptors.

#include <atomic>
#include <chrono>
#include <thread>

namespace test_support {

// A port on 127.0.0.1 that nothing listened on a moment ago.
int free_loopback_port();
// Whether something listens on 127.0.0.1:port within `wait`, found without connecting to it.
bool wait_for_listener(int port, std::chrono::milliseconds wait);
// A connection to 127.0.0.1:port, tried again until `wait` has passed; -1 if none came about.
int connect_loopback(int port, std::chrono::milliseconds wait);
// Both ends of a connection over 127.0.0.1 with the kernel's default buffers: {accepted,
// connected}.
struct LoopbackPair {
    int server = -1;
    int client = -1;
};
LoopbackPair loopback_pair();

// Copies everything from each descriptor to the other, as a BBS copies a door's terminal to the
// caller's socket: with blocking writes, so that a slow reader holds the copy up. It ends when
// either side ends or when destroyed; it closes nothing.
class Relay {
  public:
    Relay(int a, int b);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

  private:
    void run();
    int a_;
    int b_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace test_support
