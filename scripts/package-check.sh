#!/usr/bin/env bash
# Builds the Debian package, then installs it with apt-get on a fresh minimal Debian 12 (made
# with debootstrap, so none of the build dependencies are there) and starts the calculator
# under Xvfb there, waiting until its window is visible. Needs root (chroot).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$ROOT_DIR/scripts/package.sh"
deb=$(ls "${NVCALC_PACKAGE_FROM:-$ROOT_DIR/build-package}"/nvcalc_*.deb)
fresh_root package-root
fresh=$FRESH
as_root cp "$deb" "$fresh/tmp/nvcalc.deb"

in_fresh() { in_root "$fresh" "$@"; }
again in_fresh apt-get update -qq
again in_fresh apt-get install -y -qq /tmp/nvcalc.deb xvfb xauth xdotool >/dev/null
in_fresh dpkg-query -W nvcalc
# The batch command, with no display and no Qt of its own
in_fresh sh -c 'printf "Name,MonthlySalary\nAmina,150000\n" | nvcalc-batch' | tail -n 1 |
  grep -qx "Amina,150000,1800000,140000.00,11666.67,1660000.00,138333.33,,2013-14" ||
  { echo "the installed nvcalc-batch computes other figures"; exit 1; }
echo "the installed nvcalc-batch computes the window's figures"
# and a workbook written and read back by it: its figures are computed again in their place
in_fresh sh -c 'printf "Name,MonthlySalary\nAmina,150000\n" | nvcalc-batch -o /tmp/pay.xlsx &&
  nvcalc-batch /tmp/pay.xlsx 2>/dev/null' | tail -n 1 |
  grep -qx "Amina,150000,1800000,140000.00,11666.67,1660000.00,138333.33,,2013-14" ||
  { echo "the installed nvcalc-batch does not read back the workbook it wrote"; exit 1; }
echo "the installed nvcalc-batch writes and reads workbooks"
for page in nvcalc nvcalc-batch; do
  in_fresh dpkg -L nvcalc | grep -qx "/usr/share/man/man1/$page.1" ||
    { echo "the package has no manual page of $page"; exit 1; }
done
# Allow a slow first start on the fresh system.
in_fresh xvfb-run -a -e /tmp/xvfb-errors.log sh -c '
  started=$(date +%s)
  nvcalc >/tmp/nvcalc.log 2>&1 & pid=$!
  while [ $(($(date +%s) - started)) -lt 120 ]; do
    if xdotool search --onlyvisible --name "NV - Income Tax Calculator by Nelvar" >/dev/null 2>&1; then
      echo "the installed calculator shows its window after $(($(date +%s) - started)) s"
      kill $pid
      exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "the installed calculator exited"; cat /tmp/nvcalc.log; exit 1; }
    sleep 0.05
  done
  echo "no window after 120 s"; cat /tmp/nvcalc.log /tmp/xvfb-errors.log; kill $pid; exit 1'
