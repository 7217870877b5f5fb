// The "Factures & compta" tab: the firm's details printed on invoices, VAT and URSSAF, numbering and
// mentions. Rates and delays are kept as typed while the field has focus, and saved as numbers.
import { useState } from "react";
import { Carte, type Entreprise } from "../../kit";
import { ChampTexte } from "./ChampTexte";
import { delaiAffiche, lireDelai, lireTauxUrssaf, texteTaux } from "./regles";
import styles from "./reglages.module.css";

export function OngletFactures({
  copie,
  changer,
  refusSiret,
}: {
  copie: Entreprise;
  changer: (patch: Partial<Entreprise>) => void;
  refusSiret: string | null;
}) {
  const [taux, setTaux] = useState(() =>
    copie.urssaf_taux === null || copie.urssaf_taux === undefined ? "" : String(copie.urssaf_taux).replace(".", ","),
  );
  const [delai, setDelai] = useState(() => delaiAffiche(copie.delai_paiement));
  const champ = (cle: string) => (v: string) => changer({ [cle]: v });
  return (
    <>
      <Carte titre="Coordonnées sur les factures">
        <div className={styles.grille}>
          <ChampTexte label="Raison sociale" valeur={copie.raison_sociale} onChange={champ("raison_sociale")} />
          <ChampTexte label="SIRET" valeur={copie.siret} erreur={refusSiret} onChange={champ("siret")} />
          <ChampTexte label="E-mail" valeur={copie.email} onChange={champ("email")} />
          <ChampTexte label="Téléphone" valeur={copie.telephone} onChange={champ("telephone")} />
          <ChampTexte label="Site" valeur={copie.site} onChange={champ("site")} />
          <ChampTexte label="IBAN (pour le virement)" valeur={copie.iban} onChange={champ("iban")} />
          <ChampTexte label="Adresse" valeur={copie.adresse} lignes={2} large onChange={champ("adresse")} />
        </div>
      </Carte>

      <Carte titre="TVA et URSSAF">
        <label className={styles.case}>
          <input type="checkbox" checked={copie.tva_applicable === true} onChange={(e) => changer({ tva_applicable: e.target.checked })} />
          <span className={styles.ligneTextes}>
            <strong>L'entreprise facture la TVA</strong>
            <span>Décoché = micro-entreprise, « TVA non applicable, art. 293 B du CGI ».</span>
          </span>
        </label>
        <div className={styles.grille}>
          {copie.tva_applicable === true && (
            <ChampTexte label="N° de TVA intracommunautaire" valeur={copie.tva_numero} onChange={champ("tva_numero")} />
          )}
          <ChampTexte label="Code APE" valeur={copie.ape} onChange={champ("ape")} />
          <ChampTexte
            label="Taux URSSAF (%)"
            valeur={taux}
            aide="Part des encaissements. Vide = pas d'estimation."
            onChange={(v) => {
              const net = texteTaux(v);
              setTaux(net);
              changer({ urssaf_taux: lireTauxUrssaf(net) });
            }}
          />
        </div>
      </Carte>

      <Carte titre="Numéros et mentions">
        <div className={styles.grille}>
          <ChampTexte
            label="Numéro des factures"
            valeur={copie.prefixe_facture}
            aide="{AAAA} = l'année. Ex. F{AAAA}- donne F2026-001."
            onChange={champ("prefixe_facture")}
          />
          <ChampTexte
            label="Numéro des devis"
            valeur={copie.prefixe_devis}
            aide="Ne change pas en cours d'année."
            onChange={champ("prefixe_devis")}
          />
          <ChampTexte
            label="Délai de paiement (jours)"
            valeur={delai}
            onChange={(v) => {
              setDelai(v.replace(/\D/g, ""));
              changer({ delai_paiement: lireDelai(v) });
            }}
          />
          <ChampTexte
            label="Immatriculation"
            valeur={copie.immatriculation}
            aide="Ex. « RCS Metz 123 456 789 » ou « Dispensé d'immatriculation »."
            onChange={champ("immatriculation")}
          />
          <ChampTexte
            label="Mentions en bas des factures"
            valeur={copie.mentions}
            lignes={2}
            large
            aide="Ex. : capital social, RCS, conditions particulières."
            onChange={champ("mentions")}
          />
        </div>
      </Carte>
    </>
  );
}
