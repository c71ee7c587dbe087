#!/usr/bin/env bash
# One container on a real network file system: a folder served by an sshd
# of our own on a loopback port, mounted twice with sshfs (FUSE). Library
# writers (SECURE/UNSECURE around each change and a shared counter) and rsc
# processes write through both mounts at once for a few seconds; at the end
# every acknowledged change is there, whole, the counter equals the
# increments acknowledged, and rsc check finds the container sound.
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
seconds=${3:-4}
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
  kind=$("$writer" kind "$work/$m/C.RES")
  [ "$kind" = network ] || fail "the library sees $m as '$kind', not network"
done
[ "$("$writer" kind "$work/share/C.RES")" = fixed ] || fail "the served folder is not a fixed drive"

# Three library writers and one rsc writer on each mount, all at once.
pids=()
for w in 1 2 3 4 5 6; do
  mount=m$((w % 2 + 1))
  "$writer" write "$work/$mount/C.RES" "$w" "$seconds" >"$work/acks/writer$w" 2>"$work/acks/writer$w.err" &
  pids+=($!)
done
for r in 1 2; do
  (
    end=$((SECONDS + seconds))
    n=0
    while [ "$SECONDS" -lt "$end" ]; do
      n=$((n + 1))
      if "$rsc" add "$work/m$r/C.RES" TEXT $((r * 100000 + n)) --text "rsc $r $n" >/dev/null 2>>"$work/acks/rsc$r.err"; then
        echo "$n" >>"$work/acks/rsc$r"
      fi
    done
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do
  wait "$p" || fail "a writer failed: $(cat "$work"/acks/*.err | head -n 5)"
done

# Every acknowledged change, read where the files lie, not through a mount.
summary=$("$writer" verify "$work/share/C.RES" "$work"/acks/writer?) || fail "library writers lost changes"
echo "library writers through two sshfs mounts, $seconds s: $summary"
rsc_acked=0
rsc_lost=0
"$rsc" list "$work/share/C.RES" >"$work/list.txt" || fail "rsc list failed"
for r in 1 2; do
  [ -f "$work/acks/rsc$r" ] || continue
  while read -r n; do
    rsc_acked=$((rsc_acked + 1))
    got=$("$rsc" get "$work/share/C.RES" TEXT $((r * 100000 + n)) 2>/dev/null) || got="<missing>"
    [ "$got" = "rsc $r $n" ] || rsc_lost=$((rsc_lost + 1))
  done <"$work/acks/rsc$r"
done
echo "rsc adds through two sshfs mounts: acknowledged $rsc_acked, lost or other content $rsc_lost"
[ "$rsc_lost" -eq 0 ] || fail "rsc lost $rsc_lost acknowledged adds"
[ "$rsc_acked" -gt 0 ] || fail "no rsc add was acknowledged: $(head -n 3 "$work"/acks/rsc*.err)"
"$rsc" check "$work/share/C.RES" >"$work/check.txt" 2>&1 || fail "rsc check: $(cat "$work/check.txt")"
ls "$work/share" | grep -v '^C\.RES$' | grep -q . && fail "files left beside the container: $(ls "$work/share")"

[ "$failures" -eq 0 ] || exit 1
echo "network file system test passed"
