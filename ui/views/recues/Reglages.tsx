// The settings window: the firm's approved e-invoicing platform and the defaults of new invoices.
import { useState } from "react";
import { commandesNatives, REFUS } from "../../donnees";
import { Badge, Bouton, Champ, lireNombre, Modale, useAction, useContexte } from "../../kit";
import { CATEGORIES } from "../../ventes/depenses";
import { enregistrerReglages } from "./ecritures";
import type { ReglagesRecues } from "./recues";
import styles from "./recues.module.css";

const LISTE_OFFICIELLE = "https://www.impots.gouv.fr/je-consulte-la-liste-des-plateformes-agreees";
const SITE_LISTE = "impots.gouv.fr";

const STATUTS = { pas_reliee: ["Pas encore reliée"], en_cours: ["Liaison en cours"], reliee: ["Reliée", "vert"] } as const;

export function Reglages({ reglages, onFermer }: { reglages: ReglagesRecues; onFermer: () => void }) {
  const { entreprise, admin } = useContexte();
  const [r, setR] = useState({ ...reglages, delai: String(reglages.delai_defaut) });
  const { enCours, agir } = useAction();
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
    if (await agir(() => enregistrerReglages(entreprise.id, r, lireNombre(r.delai)), "Réglages enregistrés")) onFermer();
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
      {!admin && <p className="doux">{REFUS.reglages}</p>}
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
          onClick={() => void commandesNatives.systeme.ouvrirUrl(LISTE_OFFICIELLE).catch(() => window.open(LISTE_OFFICIELLE, "_blank"))}
        >
          Voir la liste officielle ({SITE_LISTE})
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
