#!/bin/sh
# A throw-away PostgreSQL server for the tests, one for the whole run:
#   pg_server.sh start INFO   initdb into a new folder under /tmp, start the
#                             server on a free port (its socket in that
#                             folder, and 127.0.0.1 with password log-ins),
#                             and write INFO: the connection string of its
#                             superuser warble_test on the socket, then the
#                             port, then the folder
#   pg_server.sh stop INFO    stop that server and remove its folder
# Where PostgreSQL's server programs are not installed, start writes
# "skip" into INFO and the database tests skip with a message. initdb
# refuses to run as root: as root the server runs as the user postgres.
set -eu
verb=$1
info=$2

as_server() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$verb" in
  start)
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
      echo skip >"$info"
      echo "PostgreSQL is not installed: the database tests will skip"
      exit 0
    fi
    root=$(mktemp -d /tmp/warble-pg-XXXXXX)
    chmod 755 "$root"
    [ "$(id -u)" = 0 ] && chown postgres "$root"
    as_server "$bin/initdb" -D "$root/data" -U warble_test -A trust --auth-host=scram-sha-256 \
      -E UTF8 --locale=C >"$root/initdb.log" 2>&1 || {
      tail -n 20 "$root/initdb.log"
      rm -rf "$root"
      exit 1
    }
    # A free port: the server is started on random ones until one is free
    # (other runs of the suite may hold theirs).
    tries=0
    while :; do
      port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 30000 ))
      if as_server "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 start \
        -o "-p $port -k $root -c listen_addresses=127.0.0.1 -c fsync=off" >/dev/null 2>&1; then
        break
      fi
      tries=$((tries + 1))
      if [ $tries -ge 8 ]; then
        tail -n 20 "$root/server.log"
        rm -rf "$root"
        exit 1
      fi
    done
    printf 'host=%s port=%s user=warble_test dbname=postgres\n%s\n%s\n' "$root" "$port" "$port" \
      "$root" >"$info"
    echo "PostgreSQL test server on port $port in $root"
    ;;
  stop)
    [ -f "$info" ] || exit 0
    root=$(sed -n 3p "$info")
    if [ -n "$root" ] && [ -d "$root/data" ]; then
      bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
      as_server "$bin/pg_ctl" -D "$root/data" -m fast -w stop >/dev/null 2>&1 || true
      rm -rf "$root"
    fi
    rm -f "$info"
    ;;
  *)
    echo "usage: pg_server.sh start|stop INFO" >&2
    exit 2
    ;;
esac
