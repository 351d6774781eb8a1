#!/usr/bin/env bash
# How many parallel jobs the build and the tests may use on this machine.
n=$(nproc 2>/dev/null || echo 2)
if [ -r /sys/fs/cgroup/cpu.max ]; then
  read -r quota period < /sys/fs/cgroup/cpu.max || true
  if [ "${quota:-max}" != "max" ] && [ -n "${period:-}" ] && [ "$period" -gt 0 ]; then
    c=$(( (quota + period - 1) / period ))
    [ "$c" -lt "$n" ] && n=$c
  fi
fi
[ "$n" -gt 8 ] && n=8
[ "$n" -lt 1 ] && n=1
echo "$n"
