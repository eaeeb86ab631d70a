' The register ends the receipt while the runner has made the journal unwritable: the host is
' told True, and the next sale, identical, is refused until the journal can be written, then
' printed.
Plan 6

Connect
res = d.PrintReceipt(Sale(Array("Брынза")), outData, 0)
Check res = True, "the receipt the register ended is answered True: " & Show(outData)
Check OnTape("Брынза") = 1, "printed once: " & OnTape("Брынза")
res = d.PrintReceipt(Sale(Array("Брынза")), outData, 0)
Check res = False And outData(0) = 1009, "the next one refused while the journal cannot be written: " & Show(outData)
Check OnTape("Брынза") = 1, "nothing printed: " & OnTape("Брынза")
' The runner removes its folder once told the sale was refused, and says so.
Remember "refused", 1
WaitFor "unblocked"
res = d.PrintReceipt(Sale(Array("Брынза")), outData, 0)
Check res = True And OnTape("Брынза") = 2, "once it can be written, the identical sale prints: " & Show(outData) & ", " & OnTape("Брынза")
Done

' Until the runner leaves the named file in the work folder (a minute at most; Wine's script host
' has no Sleep, so it looks again and again).
Sub WaitFor(name)
    Dim start
    start = Timer
    Do Until fso.FileExists(fso.GetAbsolutePathName(".") & "\" & name & ".txt")
        If Timer - start > 60 Or Timer < start Then Exit Sub
    Loop
End Sub
