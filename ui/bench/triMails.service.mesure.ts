// Sorting 1,000 new messages of one mailbox: one in ten an invitation, one in ten a JSON-LD booking,
// one in ten a booking request in its text, the rest ordinary mail. Prints the time of each pass
// (a pass reads at most 200 messages) and of the whole, with the appointments filed.
import "../tests/fuseauParis";
import { inject, test } from "vitest";
import { base } from "../donnees/base";
import { boitesChangees } from "../donnees/boitesMail";
import { dossierTriFactice, invitation, mailTri } from "../tests/dossierTriFactice";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import { installerPontFactice } from "../tests/pontFactice";
import { passeTri } from "../views/triMails/passe";

const MESSAGES = Number(process.env.VESTRIO_MESSAGES ?? 1000);
const maintenant = () => new Date("2025-03-03T09:00:00+01:00");

function message(uid: number) {
  const jour = String(4 + (uid % 20)).padStart(2, "0");
  switch (uid % 10) {
    case 1:
      return mailTri(uid, { calendriers: [invitation(`rdv-${uid}@essai`, `202503${jour}T100000Z`)] });
    case 2:
      return mailTri(uid, {
        json_ld: [
          JSON.stringify({
            "@type": "TrainReservation",
            reservationNumber: `R${uid}`,
            reservationFor: {
              trainNumber: "6201",
              departureStation: { name: "Paris" },
              arrivalStation: { name: "Lyon" },
              departureTime: `2025-03-${jour}T08:00:00+01:00`,
            },
          }),
        ],
      });
    case 3:
      return mailTri(uid, { objet: "Réservation", texte: `Bonjour, je voudrais réserver le ${Number(jour)} mars à 15h. Merci !` });
    default:
      return mailTri(uid, { objet: `Nouvelles ${uid}`, texte: "Bonjour,\nvoici les nouvelles de la semaine.\n".repeat(40) });
  }
}

test(`tri de ${MESSAGES} mails nouveaux`, async () => {
  const { admin } = inject("service");
  const firme = await creerEntreprisePropre("Mesure du tri");
  try {
    await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
    const dossier = dossierTriFactice(Array.from({ length: MESSAGES }, (_, i) => message(i + 1)));
    installerPontFactice((a) =>
      a.nom === "mail_comptes"
        ? [{ cle: "mesure", compte: { email: "accueil@salon.fr" } }]
        : a.nom === "mail_tri_lot"
          ? dossier.repondre(a)
          : null,
    );
    boitesChangees();
    const lignes: string[] = [];
    const debut = performance.now();
    let rdv = 0;
    for (let n = 1; ; n++) {
      const t = performance.now();
      const c = await passeTri({ id: firme.id, slug: firme.slug }, null, maintenant);
      rdv += c?.rdv ?? 0;
      const { data } = await base.from("tri_mails_curseurs").select("dernier_uid").eq("entreprise_id", firme.id).single();
      lignes.push(
        `passe ${n} : ${(performance.now() - t).toFixed(0).padStart(6)} ms, curseur à ${data?.dernier_uid}, ${c?.rdv ?? 0} rendez-vous`,
      );
      if ((data?.dernier_uid ?? 0) >= MESSAGES) break;
    }
    lignes.push(`en tout : ${(performance.now() - debut).toFixed(0)} ms pour ${MESSAGES} mails, ${rdv} rendez-vous rangés`);
    console.log(lignes.join("\n"));
  } finally {
    await firme.retirer();
  }
});
