# The baseline the benchmark measures the program against: the same conversion of well-formed
# quote rows, written as a plain awk script. It is not part of the program.
function number(text) {
  gsub(/^ +| +$/, "", text)
  return text + 0
}
function lastPrice(row,    text, parts, n, slash) {
  text = substr(row, 46, 12)
  gsub(/^ +| +$/, "", text)
  n = split(text, parts, " ")
  if (n == 2 && split(parts[2], slash, "/") == 2 && slash[2] + 0 != 0)
    return parts[1] + slash[1] / slash[2]
  return parts[1] + 0
}
{
  if (substr($0, 11, 5) == "CLOSE" && substr($0, 21, 4) == "OPEN" && (getline row) > 0) {
    ticker = substr(row, 1, 6)
    sub(/ +$/, "", ticker)
    if (substr(row, 13, 1) == ".") price = number(substr(row, 7, 10))
    else price = lastPrice(row)
    printf "\"%s\",%.3f\r\n", ticker, price
  }
}
