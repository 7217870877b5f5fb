// The local clock against midnight, for a file whose cases read "today" in the program one after the
// other (a sale made, then looked for in the day's view): such a file starts on the new day rather
// than straddle midnight.

/** Waits past the next local midnight when it is less than `marge` ms away. */
export async function eviterMinuit(marge: number): Promise<void> {
  const maintenant = new Date();
  const minuit = new Date(maintenant.getFullYear(), maintenant.getMonth(), maintenant.getDate() + 1).getTime();
  const reste = minuit - maintenant.getTime();
  if (reste < marge) await new Promise((ok) => setTimeout(ok, reste + 2000));
}
