#!/usr/bin/env python3
"""A web server on 127.0.0.1 for the tests: serves a folder, prints its port.

Paths below /cut/ serve the same folder, but an installer there (".deb",
".exe") is answered with its full Content-Length and only half of its bytes
before the connection closes, as a download broken midway.

Paths below /trickle/ serve the same folder three bytes a second, as a server
that stalls without ever stopping. "/redirect?to=ADDRESS" answers with a
redirect to ADDRESS.
"""
import functools
import http.server
import os
import sys
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/redirect?"):
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            self.send_response(302)
            self.send_header("Location", query["to"][0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/trickle/"):
            name = os.path.join(self.directory, self.path[len("/trickle/"):].lstrip("/"))
            try:
                data = open(name, "rb").read()
            except OSError:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                for at in range(0, len(data), 3):
                    self.wfile.write(data[at:at + 3])
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass  # the client gave up
            self.close_connection = True
            return
        if self.path.startswith("/cut/"):
            rest = self.path[len("/cut/"):].lstrip("/")
            if not rest.endswith((".deb", ".exe")):
                self.path = "/" + rest
                super().do_GET()
                return
            name = os.path.join(self.directory, rest)
            try:
                data = open(name, "rb").read()
            except OSError:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        super().do_GET()


def main():
    folder = sys.argv[1]
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
