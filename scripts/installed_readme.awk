# Makes the README of an installed ZENTAB from the source tree's README.md. What only a source
# tree has (the scripts, the pictures, the build) is marked with HTML comments, which the
# rendered README does not show:
#   <!-- source -->  ...  <!-- /source -->    dropped, on one line or as lines of their own
#   <!-- installed: TEXT -->                  a line of its own: TEXT in its place
# and the example configuration is where an installed system keeps examples.
#   awk -f scripts/installed_readme.awk README.md >README.installed.md
BEGIN { opener = "<!-- source -->"; closer = "<!-- /source -->" }
{
  while ((from = index($0, opener)) > 0 && (to = index($0, closer)) > from) {
    $0 = substr($0, 1, from - 1) substr($0, to + length(closer))
  }
}
$0 == opener { skipping = 1; next }
$0 == closer { skipping = 0; next }
skipping { next }
/^<!-- installed:( .*)? -->$/ {
  sub(/^<!-- installed: ?/, "")
  sub(/ ?-->$/, "")
  print
  next
}
{
  gsub(/examples\/config\//, "examples/")
  print
}
END {
  if (skipping) {
    print "installed_readme.awk: a <!-- source --> block is not closed" > "/dev/stderr"
    exit 1
  }
}
