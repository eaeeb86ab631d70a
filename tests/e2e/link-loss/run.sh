#!/bin/sh
# link-loss/run.sh ROOT WORKDIR DRIVER_DLL EMULATOR_DLL
# Answers lost between the driver and the register, settled with the register across host
# processes: each step is a new cscript process over one emulator folder and one device folder,
# the link dropped and restored through the emulator's faults file. Step 6 is killed while the
# register hangs in the middle of its receipt; the register must still hold that receipt open,
# and step 7's receipt must print after cancelling it, over a journal zero-filled meanwhile. Then
# the register's serial number unread, the journal damaged in its middle, unwritable after the
# register acted, and carried over from the device's folder; slips left open, a slow register that
# refuses the cancel as busy, and a serial number padded with blanks. Skipped (77) where the DLLs' bitness
# cannot run here.
set -u
root=$1 work=$2 driver=$3 emulator=$4
shift 2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../wine-env.sh"
choose_wine "$root" "$driver" "$emulator"
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work"
mkdir -p "$work"
register_modules "$driver" "$emulator"
emu="$work/emulator-folder"
export FR_EMULATOR_DIR="$(winpath "$emu")" FR_VBS_REGISTER=0 FR_VBS_INCLUDE="$here/common.vbs"
step() { sh "$here/../run-vbs.sh" "$root" "$work" "$here/$1.vbs" "$driver" "$emulator" || fail "step $1"; }

step 1-same-call
step 2-retry-printed
step 3-retry-deposit
step 4-retry-open
step 5-retry-withdrawal

# A step in the background, as a host that is still at work: $host is its process; it returns once
# the register's state holds the word (the host's receipt has begun) and a moment more, for the host
# to reach the call that hangs.
background_step() { # step word
  cat "$here/../prelude.vbs" "$root/tools/demo/host.vbs" "$here/common.vbs" "$here/$1.vbs" | iconv -f UTF-8 -t CP1251 >"$work/$1.vbs"
  (cd "$work" && LC_ALL=ru_RU.UTF-8 exec $wine cscript //nologo "$(winpath "$work/$1.vbs")") >"$work/$1.out" 2>&1 &
  host=$!
  i=0
  until grep -q "$2" "$emu/state.json" 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 600 ] || { kill -9 $host 2>/dev/null; fail "step $1 never began its receipt: $(cat "$work/$1.out")"; }
    sleep 0.1
  done
  sleep 1
}

# Step 6 in the background, killed once the register holds its receipt's first item and hangs at
# the second.
background_step 6-killed 'Ряженка'
kill -9 $host 2>/dev/null || fail "step 6 ended by itself: $(cat "$work/6-killed.out")"
wait $host 2>/dev/null
# The register's saved state names the open document, or null.
open_document() { ! grep -q '"openDocument": null' "$emu/state.json"; }
open_document || fail "the register lost the receipt the killed host had begun"
echo "step 6: the host killed in the middle of its receipt; the register holds it open"

# The register's journal, as the driver keys it by the serial number the emulator gave it.
journal_folder() {
  serial=$(sed -n 's/.*"serialNumber": *"\([^"]*\)".*/\1/p' "$emu/state.json")
  echo "${WINEPREFIX:-$root/build/wine}/drive_c/ProgramData/fr_vornlex/Journals/SN-$serial"
}
journal=$(journal_folder)/money-journal.log
[ -s "$journal" ] || fail "no journal at $journal"
damaged() { ls "$journal".damaged-* 2>/dev/null | wc -l; }
# The log's frames (a 16-byte header, then each frame's 12 bytes with its length at 4, then its
# payload): how many, and where the last begins.
frames() {
  size=$(stat -c %s "$1") at=16 n=0 last=16
  while [ $((at + 12)) -le "$size" ]; do
    last=$at
    at=$((at + 12 + $(od -An -tu4 -j $((at + 4)) -N4 "$1" | tr -d ' ')))
    n=$((n + 1))
  done
}
# A power cut that leaves the file its length in zeros.
head -c "$(stat -c %s "$journal")" /dev/zero >"$journal.zeros" && mv "$journal.zeros" "$journal"
step 7-after-kill
open_document && fail "a receipt is still open on the register"
[ "$(damaged)" = 1 ] || fail "the zero-filled journal was not set aside: $(ls "$(dirname "$journal")")"
step 8-fault-after-commit
step 9-late-retry
step 10-other-device

# Two hosts at once on one register: the first hangs at its receipt's end, the second tries to
# sell meanwhile and must be refused without touching the first's receipt.
printf 'hang endFiscalReceipt 1\n' >"$emu/faults.txt"
background_step 11-first-host 'Бифидок'
step 12-second-host
open_document || fail "the second host cancelled the first host's receipt"
rm -f "$emu/faults.txt"
wait $host
out=$(iconv -f CP866 -t UTF-8 "$work/11-first-host.out" | tr -d '\r')
echo "$out"
case $out in
  *"3 passed, 0 failed"*) ;;
  *) fail "the first host" ;;
esac
open_document && fail "a receipt is still open on the register"

step 13-serial-lost
step 14-serial-silent
step 15-lost-before-damage
# A byte of its first frame changed, with good frames after it.
printf 'X' | dd of="$journal" bs=1 seek=31 conv=notrunc 2>/dev/null || fail "cannot damage the journal"
step 16-after-damage
[ "$(damaged)" = 2 ] || fail "the damaged journal was not set aside: $(ls "$(dirname "$journal")")"

# The log two frames short of its compaction (its last frame written again, which changes no
# record): the sale's begun record and the drop of the oldest settled one reach it, and the next
# change compacts it, after the register has acted, while a folder stands where the compacted copy
# goes.
frames "$journal"
[ "$n" -le 254 ] || fail "the journal has $n frames already"
tail -c +$((last + 1)) "$journal" >"$work/frame"
for i in $(seq $n 253); do cat "$work/frame" >>"$journal"; done
frames "$journal"
[ "$n" = 254 ] || fail "the journal was not padded: $n frames"
printf 'hang endFiscalReceipt 1\n' >"$emu/faults.txt"
background_step 17-write-fails 'Брынза'
frames "$journal"
[ "$n" = 256 ] || fail "the sale's begun record did not leave the journal at its compaction: $n frames"
mkdir -p "$journal.new/held" || fail "cannot lay the blocker"
rm -f "$emu/faults.txt"
# Removed once the host was refused while the journal could not be written.
i=0
until [ -f "$work/refused.txt" ] || ! kill -0 $host 2>/dev/null; do
  i=$((i + 1)); [ $i -le 1200 ] || break
  sleep 0.1
done
rm -rf "$journal.new" && touch "$work/unblocked.txt"
wait $host
out=$(iconv -f CP866 -t UTF-8 "$work/17-write-fails.out" | tr -d '\r')
echo "$out"
case $out in
  *"6 passed, 0 failed"*) ;;
  *) fail "the journal's write after the register acted" ;;
esac

step 18-lost-for-carry
# The journal moved into the device's folder, where it is carried from into the register's.
mkdir -p "$work/devices/till-1"
mv "$journal" "$work/devices/till-1/money-journal.log" || fail "cannot move the journal"
# Folders under every name its rename could take for the next five minutes: the rename fails.
now=$(date +%s)
for i in $(seq 0 300); do
  mkdir -p "$work/devices/till-1/money-journal.log.carried-$(date -d "@$((now + i))" +%Y%m%d-%H%M%S)/x"
done
step 19-carried-once

# A slip left open by a host that lost its link, then one whose end raised: the next host's sale
# and X report end them and print.
step 20-slip-cut
open_document || fail "the cut slip is not open on the register"
step 21-after-slip-cut
open_document && fail "a document is still open on the register"
# A slow register: the receipt ends only ten calls after its answer was lost.
step 22-late
# A register that pads its serial number to a fixed width.
serial=$(sed -n 's/.*"serialNumber": *"\([^"]*\)".*/\1/p' "$emu/state.json")
sed -i "s/\"serialNumber\": *\"$serial\"/\"serialNumber\": \"$serial      \"/" "$emu/state.json"
grep -q "\"$serial      \"" "$emu/state.json" || fail "cannot pad the serial number"
step 23-padded-serial
[ -s "$(journal_folder | sed 's/ *$//')/money-journal.log" ] || fail "no journal under the trimmed serial number"
echo "lost answers settled: printed once, cash moved once, receipts and slips left open cleared, one host at a time, the serial number read (padded too), the journal's damage and failed writes survived, carried over once, a slow register never printed twice"
