// What the mail panes write to the hosted service: a sender kept as a contact, a message turned
// into a task. A failed write rejects; the caller leaves it to the error journal.
import { inserer, noterJournal } from "../../donnees";
import type { MailComplet } from "../../donnees/typesNatifs";

export async function ajouterAuxContacts(entrepriseId: string, m: MailComplet): Promise<void> {
  await inserer("contacts", { entreprise_id: entrepriseId, type: "client", nom: m.de_nom || m.de, email: m.de });
}

export async function tacheDepuisMail(entrepriseId: string, utilisateur: string | null, m: MailComplet): Promise<void> {
  const objet = m.objet || "(sans objet)";
  const jour = Number.isNaN(new Date(m.date).getTime()) ? m.date : new Date(m.date).toLocaleDateString("fr-FR");
  await inserer("taches", {
    entreprise_id: entrepriseId,
    titre: `Répondre : ${objet}`.slice(0, 120),
    note: `Mail de ${m.de_nom || m.de} (${m.de}) du ${jour}`,
    assigne: utilisateur,
    ordre: Math.floor(Date.now() / 1000),
  });
  noterJournal(entrepriseId, "a créé une tâche depuis un mail", objet);
}
