#!/usr/bin/env python3
"""An X server whose first client is never answered: a proxy in front of a real one.

Usage: first_silent_proxy.py NAME TARGET LOG
NAME is the abstract socket name to listen on (@/tmp/.X11-unix/XN), TARGET the real server's
socket path. The first connection is held and never forwarded; every later one is forwarded both
ways. Prints "ready" once it listens; appends "open K" and "closed K" to LOG as connection K (from
1) is taken and as its client closes it; runs until it is killed.
"""
import socket
import sys
import threading

name, target, log = sys.argv[1:4]
lock = threading.Lock()


def note(line):
    with lock, open(log, "a") as out:
        out.write(line + "\n")


def pump(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    for end in (source, sink):
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(number, client):
    note("open %d" % number)
    if number == 1:
        while client.recv(65536):  # read and drop until the client closes it
            pass
    else:
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(target)
        back = threading.Thread(target=pump, args=(server, client), daemon=True)
        back.start()
        pump(client, server)
        back.join()
    note("closed %d" % number)


listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind("\0" + name[1:])
listener.listen(64)
print("ready", flush=True)
count = 0
while True:
    client, _ = listener.accept()
    count += 1
    threading.Thread(target=serve, args=(count, client), daemon=True).start()
