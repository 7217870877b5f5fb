// The settings window: the firm's approved e-invoicing platform and the defaults of new invoices.
import { useState } from "react";
import { commandesNatives } from "../../donnees";
import { Badge, Bouton, Champ, lireNombre, Modale, toast, useContexte } from "../../kit";
import { CATEGORIES } from "../../ventes/depenses";
import { enregistrerReglages, message, SEUL_ADMIN } from "./ecritures";
import type { ReglagesRecues } from "./recues";
import styles from "./recues.module.css";

const kListeOfficielle = "https://www.impots.gouv.fr/je-consulte-la-liste-des-plateformes-agreees";
const kSiteListe = "impots.gouv.fr";

const STATUTS = { pas_reliee: ["Pas encore reliée"], en_cours: ["Liaison en cours"], reliee: ["Reliée", "vert"] } as const;

export function Reglages({ reglages, onFermer }: { reglages: ReglagesRecues; onFermer: () => void }) {
  const { entreprise, admin } = useContexte();
  const [r, setR] = useState({ ...reglages, delai: String(reglages.delai_defaut) });
  const [enCours, setEnCours] = useState(false);
  const [libelle, ton] = STATUTS[reglages.statut] ?? STATUTS.pas_reliee;
  const siret = String(entreprise?.siret ?? "")
    .replace(/\s+/g, "")
    .slice(0, 9);
  const champ = (cle: "plateforme" | "identifiant" | "categorie_defaut" | "delai") => ({
    value: r[cle],
    disabled: !admin,
    onChange: (e: { target: { value: string } }) => setR((a) => ({ ...a, [cle]: e.target.value })),
  });

  async function enregistrer() {
    if (!entreprise) return;
    setEnCours(true);
    try {
      await enregistrerReglages(entreprise.id, r, lireNombre(r.delai));
      toast("Réglages enregistrés");
      onFermer();
    } catch (e) {
      toast(message(e));
    } finally {
      setEnCours(false);
    }
  }

  return (
    <Modale
      titre="Réglages des factures reçues"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>{admin ? "Annuler" : "Fermer"}</Bouton>
          {admin && (
            <Bouton variante="principal" disabled={enCours} onClick={() => void enregistrer()}>
              Enregistrer
            </Bouton>
          )}
        </>
      }
    >
      {!admin && <p className="doux">{SEUL_ADMIN}</p>}
      <section className={styles.section}>
        <h3>
          Ma plateforme agréée <Badge ton={ton}>{libelle}</Badge>
        </h3>
        <p>
          Depuis le 1er septembre 2026, toutes les entreprises doivent pouvoir recevoir leurs factures électroniques par une plateforme
          agréée par l'État. Choisis-en une dans la liste officielle, puis note-la ici avec l'identifiant de réception qu'elle te donne :
          les factures arriveront alors toutes seules dans cette boîte. En attendant, dépose-les à la main.
        </p>
        <Champ label="Nom de la plateforme">
          <input placeholder="Pas encore choisie" {...champ("plateforme")} />
        </Champ>
        <Champ label="Identifiant de réception" aide="Donné par la plateforme une fois ton compte ouvert">
          <input placeholder={siret || "SIREN"} {...champ("identifiant")} />
        </Champ>
        <Bouton
          taille="petit"
          icone="lien"
          onClick={() => void commandesNatives.systeme.ouvrirUrl(kListeOfficielle).catch(() => window.open(kListeOfficielle, "_blank"))}
        >
          Voir la liste officielle ({kSiteListe})
        </Bouton>
      </section>
      <section className={styles.section}>
        <h3>Par défaut</h3>
        <Champ label="Catégorie d'une nouvelle facture" aide="Sinon celle de la dernière facture du même fournisseur">
          <select {...champ("categorie_defaut")}>
            {CATEGORIES.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Échéance si la facture n'en donne pas" aide="En jours après la date de la facture">
          <input inputMode="numeric" {...champ("delai")} />
        </Champ>
      </section>
    </Modale>
  );
}
