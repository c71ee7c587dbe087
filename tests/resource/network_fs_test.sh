#!/usr/bin/env bash
# One container on a real network file system: a folder served by an sshd
# of our own on a loopback port, mounted twice with sshfs (FUSE). Library
# writers (SECURE/UNSECURE around each change and a shared counter) and rsc
# processes write through both mounts at once for a few seconds; at the end
# every acknowledged change is there, whole, the counter equals the
# increments acknowledged, and rsc check finds the container sound. Done
# twice: with drives whose roots are the mounts (typed network by the mount
# table), and with the default drive table, where the mounts are folders of
# drive C:.
#
#   network_fs_test.sh SHARED_WRITER RSC [SECONDS]
#
# The mounts are made with dir_cache=no: sshfs's own cache of names and
# lengths answers stat and read-ahead with a length up to 20 seconds old,
# and no program can see past it (statx with AT_STATX_FORCE_SYNC reaches
# only the kernel's cache); with it, writers through two mounts lose changes
# whatever they lock. KOZ_SSHFS_OPTIONS replaces the extra options
# ("dir_cache=yes" shows the loss).
#
# Exits 77 (skipped) with the reason when sshd, sshfs or FUSE is missing or a
# mount is refused.
set -uo pipefail
writer=$1
rsc=$2
seconds=${3:-3}
skip() {
  echo "SKIPPED: $*"
  exit 77
}

sshd=/usr/sbin/sshd
[ -x "$sshd" ] || skip "no $sshd (Debian package openssh-server)"
command -v sshfs >/dev/null || skip "no sshfs (Debian package sshfs)"
command -v ssh-keygen >/dev/null || skip "no ssh-keygen (Debian package openssh-client)"
unmount=$(command -v fusermount3 || command -v fusermount) || skip "no fusermount3 or fusermount (Debian package fuse3)"
[ -c /dev/fuse ] || skip "no /dev/fuse"
[ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by this user"
command -v python3 >/dev/null || skip "no python3 to find a free port"

work=$(mktemp -d /tmp/koz-netfs-XXXXXX)
sshd_pid=
cleanup() {
  for m in "$work/m1" "$work/m2"; do
    if grep -q " $m fuse" /proc/mounts 2>/dev/null; then
      "$unmount" -u "$m" 2>/dev/null || "$unmount" -uz "$m" 2>/dev/null
    fi
  done
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null && wait "$sshd_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

mkdir -p "$work/share" "$work/m1" "$work/m2" "$work/acks"
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key" || skip "ssh-keygen failed"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key" || skip "ssh-keygen failed"
cp "$work/user_key.pub" "$work/authorized_keys"
chmod 600 "$work/authorized_keys"
# sshd started by root needs its privilege separation folder.
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then
  mkdir -p /run/sshd && chmod 755 /run/sshd
fi

start_sshd() {
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >"$work/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AllowUsers $(id -un)
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
EOF
  "$sshd" -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 1 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      return 0
    fi
    kill -0 "$sshd_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$sshd_pid" 2>/dev/null
  wait "$sshd_pid" 2>/dev/null
  sshd_pid=
  return 1
}
started=0
for _ in 1 2 3; do
  if start_sshd; then
    started=1
    break
  fi
done
[ "$started" -eq 1 ] || skip "sshd did not start: $(tail -n 3 "$work/sshd.log" | tr '\n' ' ')"

extra=${KOZ_SSHFS_OPTIONS-dir_cache=no}
options="IdentityFile=$work/user_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,port=$port${extra:+,$extra}"
for m in m1 m2; do
  if ! sshfs -o "$options" "127.0.0.1:$work/share" "$work/$m" 2>"$work/sshfs.log"; then
    reason=$(tr '\n' ' ' <"$work/sshfs.log")
    case "$reason" in
      *ermission* | *"not permitted"* | *"fuse: device"* | *"No such device"*) skip "sshfs cannot mount here: $reason" ;;
    esac
    echo "FAILED: sshfs could not mount: $reason"
    exit 1
  fi
done
grep -q " $work/m1 fuse.sshfs " /proc/mounts || {
  echo "FAILED: $work/m1 is not an sshfs mount"
  exit 1
}

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# N: and M: are the two mounts (their kind comes from the mount table), L:
# the served folder itself.
export KOZ_DRIVES="C=/,N=$work/m1,M=$work/m2,L=$work/share"
for m in m1 m2; do
  kind=$("$writer" kind "$work/$m/N.RES")
  [ "$kind" = network ] || fail "the library sees $m as '$kind', not network"
done
[ "$("$writer" kind "$work/share/N.RES")" = fixed ] || fail "the served folder is not a fixed drive"

# Three library writers and one rsc writer on each mount, all at once, on
# the container NAME; then every acknowledged change is looked for where the
# files lie, not through a mount.
run_writers() {
  local name=$1 label=$2
  local acks=$work/acks-$name
  mkdir -p "$acks"
  local pids=()
  for w in 1 2 3 4 5 6; do
    "$writer" write "$work/m$((w % 2 + 1))/$name" "$w" "$seconds" >"$acks/writer$w" 2>"$acks/writer$w.err" &
    pids+=($!)
  done
  for r in 1 2; do
    (
      end=$((SECONDS + seconds))
      n=0
      while [ "$SECONDS" -lt "$end" ]; do
        n=$((n + 1))
        if "$rsc" add "$work/m$r/$name" TEXT $((r * 1000000 + n)) --text "rsc $r $n" >/dev/null 2>>"$acks/rsc$r.err"; then
          echo "text $r $n" >>"$acks/rsc$r"
        fi
      done
    ) &
    pids+=($!)
  done
  for p in "${pids[@]}"; do
    wait "$p" || fail "$label: a writer failed: $(cat "$acks"/*.err | head -n 5)"
  done
  [ -s "$acks/rsc1" ] && [ -s "$acks/rsc2" ] || fail "$label: an rsc writer had no add acknowledged: $(cat "$acks"/rsc*.err | head -n 3)"
  local summary
  summary=$("$writer" verify "$work/share/$name" "$acks"/writer? "$acks"/rsc?) || fail "$label: acknowledged changes were lost"
  echo "$label: 6 library writers and 2 rsc writers through two sshfs mounts, $seconds s: $summary"
  "$rsc" check "$work/share/$name" >"$work/check.txt" 2>&1 || fail "$label: rsc check: $(head -c 2000 "$work/check.txt")"
}
run_writers N.RES "drives on the mounts"
# The same with the default drive table: the mounts are folders of drive C:,
# a fixed drive, and the container still takes the lock of a network file.
KOZ_DRIVES="C=/" run_writers C.RES "the mounts as folders of drive C"
ls "$work/share" | grep -v '^[NC]\.RES$' | grep -q . && fail "files left beside the containers: $(ls "$work/share")"

[ "$failures" -eq 0 ] || exit 1
echo "network file system test passed"
