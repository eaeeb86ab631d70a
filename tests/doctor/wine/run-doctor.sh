#!/bin/sh
# run-doctor.sh ROOT WORKDIR x64|x86 ARCHIVE HOLD-PORT.EXE HOLD-LOCK.EXE
# fr-doctor from the release archive in a fresh Wine prefix, over installations broken as shops
# break them, each with the line it must give and its exit code. x64: nothing installed; the x64
# half only, without and with --bitness 64; the universal driver for one bitness only; everything right; a record awaiting its
# retry; a configured device on the emulator (--device), read, then busy while another process
# holds its register's lock; a driver registered from a folder since removed; a port held by another process, where
# the prefix has a port to hold. x86: the x64 half only, checked by the x86 doctor (skipped, 77,
# where this machine runs no 32-bit program).
# The 32-bit view's classes are written with reg.exe's /reg:32, as a 32-bit regsvr32 or the x86
# package writes them, so the x64 run needs no 32-bit program until a doctor starts one.
set -u
root=$1 work=$2 arch=$3 archive=$4 hold=$5 hold_lock=$6
hold_seconds=20
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
no32=$("$root/tools/wine32-probe.sh")
if [ -n "$no32" ] && [ "$arch" = x86 ]; then echo "$no32: skipped"; exit 77; fi
[ -f "$archive" ] || fail "no archive $archive (./dev dist makes it)"

. "$root/tests/dist/prefix.sh"
fresh_prefix
wine64=/usr/lib/wine/wine64
wine32="${FR_WINE32:-/usr/lib/wine/wine}"

unzip -q "$archive" -d "$work/prefix/drive_c" || fail "cannot unpack $archive"
name=$(basename "$archive" .zip)
dir="$work/prefix/drive_c/$name"
win="C:\\$name"
# Where 32-bit programs cannot run, the x64 doctor must say it did not check that bitness; without
# the x86 copy it says so however this machine fails to start one.
[ -z "$no32" ] || rm "$dir/x86/fr-doctor.exe"
data="$work/prefix/drive_c/ProgramData/fr_vornlex"

# The prefix's serial ports, as Wine made them from the host's devices: none, unless a step adds one.
rm -f "$work/prefix/dosdevices/"com*
$wine64 reg delete 'HKLM\Hardware\Devicemap\Serialcomm' /va /f >/dev/null 2>&1

doctor() { # x64|x86 [options]: runs that fr-doctor, its report (UTF-8, as it prints) in $out, its exit code in $rc
  if [ "$1" = x64 ]; then loader=$wine64; else loader=$wine32; fi
  bits=$1
  shift
  out=$($loader "$win\\$bits\\fr-doctor.exe" "$@" </dev/null 2>&1; echo "exit=$?")
  rc=${out##*exit=}
  out=$(printf '%s\n' "${out%exit=*}" | tr -d '\r')
}
step=""
expect() { # exit code, then lines of the report each must contain (in any order)
  want=$1
  shift
  [ "$rc" = "$want" ] || fail "$step: exit code $rc, expected $want; the report:
$out"
  for line in "$@"; do
    printf '%s\n' "$out" | grep -qF -- "$line" || fail "$step: no line \"$line\" in the report:
$out"
  done
  echo "ok: $step"
}

regsvr64() { $wine64 regsvr32 /s "$1" || fail "regsvr32 $1"; }
# A class in the 32-bit view, with the keys DllRegisterServer writes.
register32() { # progid clsid file
  for a in "$1|/ve|x" "$1\\CLSID|/ve|$2" "CLSID\\$2\\ProgID|/ve|$1" "CLSID\\$2\\InprocServer32|/ve|$3" \
           "CLSID\\$2\\InprocServer32|/v ThreadingModel|Apartment"; do
    key=${a%%|*} rest=${a#*|} opt=${rest%%|*} value=${rest#*|}
    # shellcheck disable=SC2086
    $wine64 reg add "HKCR\\$key" $opt /d "$value" /f /reg:32 >/dev/null 2>&1 || fail "reg add $key /reg:32"
  done
}
driver_clsid='{7C75037F-F54C-4D72-9A9B-9F64D8F0FBAC}'
emulator_clsid='{F0E57890-E067-46B4-B7F4-A448DDC8400E}'
creation32_line() { # what the x64 doctor says of creation in a 32-bit process when it cannot run one
  if [ -n "$no32" ]; then echo "Создание драйвера в 32-разрядном процессе не проверено"; else echo "$1"; fi
}

if [ "$arch" = x86 ]; then
  step="the x64 half only, checked by the x86 doctor"
  regsvr64 "$win\\x64\\fr_vornlex.dll"
  regsvr64 "$win\\x64\\fr_emulator.dll"
  doctor x86
  expect 2 "ВНИМАНИЕ Нет драйвера для 32-разрядных программ: Eqdr.FrVornlex зарегистрирован только для 64-разрядных." \
    "ОШИБКА   Драйвер Eqdr.FrVornlex не создаётся в 32-разрядном процессе" \
    "ОК       Драйвер Eqdr.FrVornlex создан по имени в 64-разрядном процессе, как его создаёт 1С"
  echo "fr-doctor ($arch) names the missing 32-bit driver"
  exit 0
fi

step="nothing installed"
doctor x64
expect 2 "ОШИБКА   Нет драйвера для 64-разрядных программ: Eqdr.FrVornlex не зарегистрирован." \
  "ОШИБКА   Нет драйвера для 32-разрядных программ: Eqdr.FrVornlex не зарегистрирован." \
  "ОШИБКА   Драйвер Eqdr.FrVornlex не создаётся в 64-разрядном процессе"

step="the x64 half only"
regsvr64 "$win\\x64\\fr_vornlex.dll"
regsvr64 "$win\\x64\\fr_emulator.dll"
doctor x64
expect "$([ -n "$no32" ] && echo 1 || echo 2)" \
  "ВНИМАНИЕ Нет драйвера для 32-разрядных программ: Eqdr.FrVornlex зарегистрирован только для 64-разрядных." \
  "ОК       Драйвер Eqdr.FrVornlex создан по имени в 64-разрядном процессе" \
  "$(creation32_line "ОШИБКА   Драйвер Eqdr.FrVornlex не создаётся в 32-разрядном процессе")"

step="the x64 half only, where only 64-bit programs are meant to run (--bitness 64)"
doctor x64 --bitness 64
expect 0 "ОК       Драйвер для 64-разрядных программ: Eqdr.FrVornlex" "Итог: всё в порядке."
printf '%s\n' "$out" | grep -q "32-разрядн" && fail "$step: the 32-bit half was looked at: $out"

step="the universal driver (the emulator) for 64-bit programs only"
register32 Eqdr.FrVornlex "$driver_clsid" "$win\\x86\\fr_vornlex.dll"
doctor x64
expect 2 "ОШИБКА   Для 32-разрядных программ драйвер есть, а универсального драйвера Vornlex.FiscalPrinter нет" \
  "это эмулятор ККТ (fr_emulator.dll), а не драйвер производителя"

step="everything right"
register32 Vornlex.FiscalPrinter "$emulator_clsid" "$win\\x86\\fr_emulator.dll"
doctor x64
if [ -n "$no32" ]; then
  # Only the 32-bit creation is left unchecked here.
  expect 1 "ВНИМАНИЕ Создание драйвера в 32-разрядном процессе не проверено"
  [ "$(printf '%s\n' "$out" | grep -c '^ВНИМАНИЕ\|^ОШИБКА')" = 1 ] || fail "$step: more than the 32-bit creation: $out"
  echo "(the 32-bit creation skipped: $no32)"
else
  expect 0 "ОК       Драйвер Eqdr.FrVornlex создан по имени в 32-разрядном процессе" "Итог: всё в порядке."
fi

step="a record awaiting its retry"
mkdir -p "$data/Journals/SN-0099"
sed "s/@LOST_AT@/$(($(date +%s) - 3600))/" "$here/awaiting-retry.json" >"$data/Journals/SN-0099/money-journal.json"
doctor x64
expect 1 \
  "ВНИМАНИЕ ККТ SN-0099: чек (запись №1, начата 2027.01.15 10:00:00, устройство «Касса 1»): операция прошла (смена 7, чек 42), но программа ответа не получила; ждёт повтора с" \
  "Что делать: повторите в программе 1С ту же операцию прежде любой другой"
rm -rf "$data/Journals/SN-0099"

step="a configured device on the emulator"
# The register is the emulator (model 8), its state in a folder of the test's own; the settings on
# the command line, as the debug log is off.
export FR_EMULATOR_DIR='C:\emulator'
device="Касса 1"
doctor x64 --device "$device" --setting ModelIndex=8 --setting PortNumber=1
expect 0 "ОК       Устройство «$device»: настройки из командной строки: 2; модель 8, COM1, 115200 бод." \
  "подключена, заводской номер" "ККТ SN-" "смена №" "расходятся с часами компьютера на"
serial=$(printf '%s\n' "$out" | sed -n 's/.*заводской номер \(.*\)\.$/\1/p')
[ -n "$serial" ] || fail "$step: no serial number in the report: $out"

lock_busy() { # LINE: the register's lock held by another process while the doctor checks the device; LINE is what
  # the report must say of what it did
  $wine64 "$hold_lock" "C:\\ProgramData\\fr_vornlex\\Journals\\SN-$serial\\money-journal.lock" "$hold_seconds" \
    </dev/null >"$work/lock.out" 2>&1 &
  locker=$!
  for i in $(seq 60); do grep -q holding "$work/lock.out" && break; sleep 0.5; done
  grep -q holding "$work/lock.out" || fail "$step: hold-lock did not lock: $(cat "$work/lock.out")"
  doctor x64 --device "$device" --setting ModelIndex=8 --setting PortNumber=1
  wait $locker
  expect 1 "ВНИМАНИЕ ККТ устройства «$device» занята: на ней сейчас работает другая программа" "$1" \
    "Что делать: подождите, пока другая программа"
  printf '%s\n' "$out" | grep -qF "смена №" && fail "$step: the register was read on while busy: $out"
}
step="a configured device whose register another process holds (known once connected)"
mkdir -p "$data/Journals/SN-$serial"
lock_busy "Прочитан только заводской номер, ККТ сразу отпущена."
step="a configured device whose register another process holds (known from its journal)"
sed "s/@LOST_AT@/$(($(date +%s) - 3600))/; s/\"0099\"/\"$serial\"/" "$here/awaiting-retry.json" \
  >"$data/Journals/SN-$serial/money-journal.json"
lock_busy "Проверка не проводилась, на ККТ ничего не отправлено."
rm -rf "$data/Journals/SN-$serial"
unset FR_EMULATOR_DIR

step="a driver registered from a folder since removed"
cp -r "$dir/x64" "$work/prefix/drive_c/moved"
regsvr64 'C:\moved\fr_vornlex.dll'
rm -rf "$work/prefix/drive_c/moved"
doctor x64
expect 2 "ОШИБКА   Драйвер для 64-разрядных программ: Eqdr.FrVornlex $driver_clsid зарегистрирован из C:\\moved\\fr_vornlex.dll, а файла там нет: папку перенесли или удалили."
regsvr64 "$win\\x64\\fr_vornlex.dll"

step="a port held by another process"
command -v python3 >/dev/null || { echo "skipped: $step: no python3 to make a port"; exit 0; }
# A serial port the prefix can open, COM5, over a pseudo-terminal whose other end is kept open here
# for as long as the step needs it.
python3 -c 'import os, pty, sys, time
m, s = pty.openpty()
open(sys.argv[1], "w").write(os.ttyname(s))
time.sleep(300)' "$work/pty" </dev/null >/dev/null 2>&1 &
pty_pid=$!
trap 'kill $pty_pid 2>/dev/null; "$server" -k >/dev/null 2>&1' EXIT
for i in $(seq 60); do [ -s "$work/pty" ] && break; sleep 0.5; done
ln -s "$(cat "$work/pty")" "$work/prefix/dosdevices/com5"
$wine64 reg add 'HKLM\Hardware\Devicemap\Serialcomm' /v Serial5 /d COM5 /f >/dev/null 2>&1
doctor x64
if ! printf '%s\n' "$out" | grep -qF "ОК       Порт COM5 свободен."; then
  echo "skipped: $step: the prefix cannot open a port made for it:"
  printf '%s\n' "$out" | grep 'Порт'
  exit 0
fi
# Another program opens it exclusively and keeps it for a while.
$wine64 "$hold" COM5 "$hold_seconds" </dev/null >"$work/hold.out" 2>&1 &
holder=$!
for i in $(seq 60); do grep -q holding "$work/hold.out" && break; sleep 0.5; done
grep -q holding "$work/hold.out" || fail "$step: hold-port did not open COM5: $(cat "$work/hold.out")"
doctor x64
wait $holder
if printf '%s\n' "$out" | grep -qF "ОК       Порт COM5 свободен."; then
  # Wine gives no serial port to one opener only: a second exclusive open succeeds as well.
  echo "skipped: $step: under this Wine a port held exclusively by one program still opens for another"
  exit 0
fi
expect 1 "ВНИМАНИЕ Порт COM5 не открывается: его держит другая программа, или устройства нет."
echo "fr-doctor ($arch) names every broken installation"
