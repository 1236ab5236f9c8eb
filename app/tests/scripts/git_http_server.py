#!/usr/bin/env python3
"""A git smart-HTTP server for tests: serves the repositories under a folder through `git http-backend`
on 127.0.0.1, and only to requests that carry the given basic-authentication user name and password.

Usage: git_http_server.py FOLDER USER PASSWORD [--locks-need-password]. Prints the port it listens on as
the first line of its standard output; every request is then counted in FOLDER/requests.log as
"METHOD PATH STATUS".

It also answers the Git LFS lock request (POST .../info/lfs/locks), without authentication unless
--locks-need-password is given: the first lock of a path is granted (201), a second one refused as already
locked (409); each granted path is written to FOLDER/locks.log as one JSON string a line.
"""

import base64
import os
import subprocess
import sys
import json
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

root, user, password = sys.argv[1:4]
locks_need_password = "--locks-need-password" in sys.argv[4:]
expected = "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()
log_path = os.path.join(root, "requests.log")
locks = {}
locks_guard = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        self.serve()

    def do_POST(self):
        self.serve()

    def log_message(self, *args):
        pass

    def record(self, status):
        with open(log_path, "a") as log:
            log.write(f"{self.command} {self.path} {status}\n")

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().strip(), 16)
                if size == 0:
                    self.rfile.readline()
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def serve_lock(self, body):
        request = json.loads(body or b"{}")
        path = request.get("path", "")
        with locks_guard:
            existing = locks.get(path)
            if existing is None:
                existing = locks[path] = {"id": str(len(locks) + 1), "path": path,
                                          "locked_at": "2026-01-01T00:00:00Z", "owner": {"name": user}}
                status, answer = 201, {"lock": existing}
                with open(os.path.join(root, "locks.log"), "a") as log:
                    log.write(json.dumps(path) + "\n")
            else:
                status, answer = 409, {"lock": existing, "message": "already created lock"}
        content = json.dumps(answer).encode()
        self.record(status)
        self.send_response(status)
        self.send_header("Content-Type", "application/vnd.git-lfs+json")
        self.send_header("Content-Length", str(len(content)))
        self.end_headers()
        self.wfile.write(content)

    def refuse(self):
        self.record(401)
        self.send_response(401)
        self.send_header("WWW-Authenticate", 'Basic realm="tarn-test"')
        self.send_header("Content-Length", "0")
        self.end_headers()

    def serve(self):
        body = self.read_body()
        authorized = self.headers.get("Authorization") == expected
        if self.command == "POST" and self.path.partition("?")[0].endswith("/info/lfs/locks"):
            if locks_need_password and not authorized:
                self.refuse()
            else:
                self.serve_lock(body)
            return
        if not authorized:
            self.refuse()
            return
        path, _, query = self.path.partition("?")
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "GIT_PROJECT_ROOT": root,
            "GIT_HTTP_EXPORT_ALL": "1",
            "GATEWAY_INTERFACE": "CGI/1.1",
            "SERVER_PROTOCOL": "HTTP/1.0",
            "REQUEST_METHOD": self.command,
            "PATH_INFO": path,
            "QUERY_STRING": query,
            "CONTENT_TYPE": self.headers.get("Content-Type", ""),
            "CONTENT_LENGTH": str(len(body)),
            "REMOTE_USER": user,
            "REMOTE_ADDR": "127.0.0.1",
        }
        for header in ("Content-Encoding", "Git-Protocol"):
            if self.headers.get(header):
                env["HTTP_" + header.upper().replace("-", "_")] = self.headers[header]
        output = subprocess.run(["git", "http-backend"], input=body, env=env, capture_output=True).stdout
        separator = b"\r\n\r\n" if b"\r\n\r\n" in output else b"\n\n"
        head, _, content = output.partition(separator)
        status = 200
        headers = []
        for line in head.decode("latin-1").splitlines():
            name, _, value = line.partition(":")
            if name.lower() == "status":
                status = int(value.split()[0])
            elif name:
                headers.append((name, value.strip()))
        self.record(status)
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(content)))
        self.end_headers()
        self.wfile.write(content)


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
