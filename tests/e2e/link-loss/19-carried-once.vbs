' The device folder's journal cannot be renamed once carried over (the runner took every name
' the rename could take): the retry is answered from it, and an identical sale after it prints,
' since what was carried is carried once.
Plan 5

Dim old
old = devices & "\till-1\money-journal.log"
Connect
res = d.PrintReceipt(Sale(Array("Пахта")), outData, 0)
Check res = True And outData(1) = Recall("pakhta"), "the retry is answered from the carried record: " & Show(outData)
Check OnTape("Пахта") = 1, "not printed twice: " & OnTape("Пахта")
res = d.PrintReceipt(Sale(Array("Пахта")), outData, 0)
Check res = True And OnTape("Пахта") = 2, "the identical sale after it prints: " & Show(outData) & ", " & OnTape("Пахта")
Check fso.FileExists(old), "the old journal was not renamed"
Done
