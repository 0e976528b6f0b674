"""An FTP server on 127.0.0.1 for the transfer tests.

Usage: ftp_server.py ROOT USER PASSWORD [BYTES_PER_SECOND | stall]
Prints the port it listens on, then serves until it is killed. With "stall"
every data connection moves its first 64 KiB and then nothing more, staying
open: a server that hangs in the middle of a transfer.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class StallingDTPHandler(DTPHandler):
    stall_after = 64 * 1024

    def _stalled(self):
        return getattr(self, "stalled", False)

    def _count(self, moved):
        self.moved = getattr(self, "moved", 0) + moved
        if self.moved >= self.stall_after and not self._stalled():
            self.stalled = True
            self.del_channel()  # no longer polled: nothing is read or sent

    def use_sendfile(self):
        return False

    def add_channel(self, map=None, events=None):
        if not self._stalled():
            super().add_channel(map, events)

    def modify_ioloop_events(self, events, logdebug=False):
        if not self._stalled():
            super().modify_ioloop_events(events, logdebug)

    def recv(self, buffer_size):
        chunk = super().recv(buffer_size)
        self._count(len(chunk))
        return chunk

    def send(self, data):
        sent = super().send(data)
        self._count(sent)
        return sent


root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
handler.permit_foreign_addresses = False
if len(sys.argv) > 4 and sys.argv[4] == "stall":
    handler.dtp_handler = StallingDTPHandler
elif len(sys.argv) > 4:
    dtp = ThrottledDTPHandler
    dtp.read_limit = int(sys.argv[4])
    dtp.write_limit = int(sys.argv[4])
    handler.dtp_handler = dtp
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
