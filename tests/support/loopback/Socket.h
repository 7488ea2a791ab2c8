#pragma once
// Plain sockets for the loopback bank's servers: they listen on 127.0.0.1 or 127.0.0.2 only, on a port the
// system picks, and never wait longer than they are told.

#include <QByteArray>

#include <chrono>

namespace zorla::loopback {

using Clock = std::chrono::steady_clock;

// True for the two loopback addresses the bank may use.
bool isBankAddress(const QByteArray& address);

// A listening socket on address (127.0.0.1 or 127.0.0.2; anything else throws) and the port it got.
int listenOn(const QByteArray& address, quint16& port);

// The next connection, or -1 when none arrives within the milliseconds given.
int acceptWithin(int listener, int milliseconds);

// Blocking reads and writes on fd give up after the milliseconds given.
void limitWaits(int fd, int milliseconds);

// A TCP connection to address:port on loopback, or -1.
int connectTo(const QByteArray& address, quint16 port);

void closeSocket(int fd);

// Milliseconds left until the deadline, at least 1 and at most cap.
int remaining(Clock::time_point deadline, int cap);

}  // namespace zorla::loopback
