#!/usr/bin/env python3
"""A session bus that stalls part way through the opening of a connection.

Usage: stalling_bus.py HOW WHERE LOG
HOW: "silent" (says nothing), "one-byte" (answers "O" and no more) or "after-auth" (answers the
authentication with OK and every later line as a bus would, then never replies to Hello).
WHERE: a socket path, or "tcp" for a port of its own on 127.0.0.1.
Prints "ready ADDRESS" once it listens (ADDRESS in libdbus's form), and appends "connected" to
LOG for every connection it takes; runs until it is killed.
"""
import socket
import sys
import threading

how, where, log = sys.argv[1:4]
if where == "tcp":
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    address = "tcp:host=127.0.0.1,port=%d" % listener.getsockname()[1]
else:
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(where)
    address = "unix:path=" + where
listener.listen(64)
print("ready " + address, flush=True)


def serve(connection):
    if how == "one-byte":
        connection.sendall(b"O")
    if how != "after-auth":
        return
    received = b""
    while True:
        data = connection.recv(4096)
        if not data:
            return
        received += data
        while b"\r\n" in received:
            line, received = received.split(b"\r\n", 1)
            line = line.lstrip(b"\0")
            if line.startswith(b"AUTH"):
                connection.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
            elif line.startswith(b"NEGOTIATE_UNIX_FD"):
                connection.sendall(b"AGREE_UNIX_FD\r\n")
            elif line.startswith(b"BEGIN"):
                return  # the Hello call that follows is never answered


held = []  # kept open until the bus is killed
while True:
    connection, _ = listener.accept()
    held.append(connection)
    with open(log, "a") as out:
        out.write("connected\n")
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
