"""An FTP server on 127.0.0.1 for the transfer tests.

Usage: ftp_server.py ROOT USER PASSWORD [BYTES_PER_SECOND]
Prints the port it listens on, then serves until it is killed.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
handler.permit_foreign_addresses = False
if len(sys.argv) > 4:
    dtp = ThrottledDTPHandler
    dtp.read_limit = int(sys.argv[4])
    dtp.write_limit = int(sys.argv[4])
    handler.dtp_handler = dtp
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
