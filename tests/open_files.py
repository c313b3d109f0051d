"""Waiting until a child process has certain files open, read from /proc."""

import os
import time


def open_links(pid):
    """What the open descriptors of process `pid` lead to."""
    links = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            links.append(os.readlink(f"/proc/{pid}/fd/{fd}"))
        except OSError:
            pass
    return links


def wait_for_open_files(process, *wanted, timeout=30):
    """Waits until the running `process` (a Popen) has a file open whose link names each of
    `wanted` (a part of the name), and returns those links."""
    deadline = time.monotonic() + timeout
    while True:
        assert process.poll() is None, "the process ended with status %s" % process.returncode
        links = open_links(process.pid)
        if all(any(part in link for link in links) for part in wanted):
            return links
        assert time.monotonic() < deadline, links
        time.sleep(0.02)
