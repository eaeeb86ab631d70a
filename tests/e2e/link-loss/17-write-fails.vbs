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
RemoveBlockers
res = d.PrintReceipt(Sale(Array("Брынза")), outData, 0)
Check res = True And OnTape("Брынза") = 2, "once it can be written, the identical sale prints: " & Show(outData) & ", " & OnTape("Брынза")
Done

' The folder the runner laid where the journal's temporary file goes.
Sub RemoveBlockers()
    Dim journals, f
    journals = shell.ExpandEnvironmentStrings("%ProgramData%") & "\fr_vornlex\Journals"
    For Each f In fso.GetFolder(journals).SubFolders
        If fso.FolderExists(f.Path & "\money-journal.json.tmp") Then fso.DeleteFolder f.Path & "\money-journal.json.tmp", True
    Next
End Sub
