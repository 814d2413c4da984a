#!/usr/bin/env python3
"""A Unix socket that accepts connections and never answers, as a hung server.

Usage: silent_socket.py NAME LOG
NAME is a path, or @name for an abstract socket. Prints "ready" once it listens, and appends
"connected" to LOG for every connection it takes; runs until it is killed.
"""
import socket
import sys

name, log = sys.argv[1], sys.argv[2]
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind("\0" + name[1:] if name.startswith("@") else name)
listener.listen(64)
print("ready", flush=True)
held = []  # kept open, never read or written
while True:
    connection, _ = listener.accept()
    held.append(connection)
    with open(log, "a") as out:
        out.write("connected\n")
