' The earlier version's journal is held open by another program, so it cannot be renamed once
' carried over: the retry is answered from it, and an identical sale after it prints, since what
' was carried is carried once.
Plan 5

Dim old, holder
old = devices & "\till-1\money-journal.json"
Set holder = fso.OpenTextFile(old, 1)
Connect
res = d.PrintReceipt(Sale(Array("Пахта")), outData, 0)
Check res = True And outData(1) = Recall("pakhta"), "the retry is answered from the carried record: " & Show(outData)
Check OnTape("Пахта") = 1, "not printed twice: " & OnTape("Пахта")
res = d.PrintReceipt(Sale(Array("Пахта")), outData, 0)
Check res = True And OnTape("Пахта") = 2, "the identical sale after it prints: " & Show(outData) & ", " & OnTape("Пахта")
holder.Close
Check fso.FileExists(old), "the old journal could not be renamed while it was held"
Done
