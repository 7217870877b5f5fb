// The received invoices page: the supplier invoices filed from mail or dropped here, checked,
// validated, disputed, refused and paid; the suppliers tab; the settings.
import { useCallback, useMemo, useState } from "react";
import { Bouton, Icone, Page, Squelette, useContexte, useIntention } from "../kit";
import { useDepot, ZoneDepot } from "./recues/depot";
import { FenetrePaiement } from "./recues/fenetres";
import { FournisseursRecues } from "./recues/FournisseursRecues";
import { ListeRecues } from "./recues/ListeRecues";
import { Reglages } from "./recues/Reglages";
import { TiroirRecue } from "./recues/TiroirRecue";
import { useFacturesRecues } from "./recues/useFacturesRecues";
import styles from "./recues/recues.module.css";
import type { FactureRecue } from "../donnees/lignes";

export default function PageRecues({ ouvrir }: { ouvrir?: string }) {
  const { entreprise, admin } = useContexte();
  const donnees = useFacturesRecues(entreprise?.id);
  const [ouverte, setOuverte] = useState<string | null>(null);
  const [aPayer, setAPayer] = useState<FactureRecue[] | null>(null);
  const [reglages, setReglages] = useState(false);
  const page = useMemo(
    () => ({ factures: donnees.factures, fournisseurs: donnees.fournisseurs, reglages: donnees.reglages }),
    [donnees.factures, donnees.fournisseurs, donnees.reglages],
  );
  const ouvrirFacture = useCallback((f: FactureRecue) => setOuverte(f.id), []);
  const depot = useDepot(entreprise?.id, page, ouvrirFacture);
  useIntention("facture_recue", () => void depot.choisir());
  const facture = donnees.factures.find((f) => f.id === ouverte);
  if (!entreprise) return null;
  const { plateforme, statut } = donnees.reglages;

  return (
    <Page
      titre="Factures reçues"
      sous="Les factures de tes fournisseurs : vérifier, valider, payer."
      actions={
        <>
          <Bouton icone="reglages" onClick={() => setReglages(true)}>
            Réglages
          </Bouton>
          <Bouton variante="principal" icone="plus" disabled={!!depot.lecture} onClick={() => void depot.choisir()}>
            {depot.lecture ?? "Ajouter des factures"}
          </Bouton>
        </>
      }
    >
      {statut !== "reliee" && (
        <div className={styles.banniere}>
          <Icone nom="lien" />
          <span>
            <strong>Plateforme agréée : {plateforme ? `${plateforme}, pas encore reliée` : "pas encore choisie"}.</strong> Depuis le 1er
            septembre 2026, ton entreprise doit pouvoir recevoir ses factures électroniques par une plateforme agréée. En attendant,
            dépose-les ici.
          </span>
          <Bouton taille="petit" onClick={() => setReglages(true)}>
            {admin ? "Choisir" : "Voir"}
          </Bouton>
        </div>
      )}
      <ZoneDepot depot={depot} />
      {!donnees.charge ? (
        <>
          <Squelette type="chiffres" lignes={4} />
          <Squelette type="tableau" />
        </>
      ) : ouvrir === "fournisseurs" ? (
        <FournisseursRecues factures={donnees.factures} onOuvrir={ouvrirFacture} />
      ) : (
        <ListeRecues factures={donnees.factures} onOuvrir={ouvrirFacture} onPayer={setAPayer} />
      )}
      {facture && (
        <TiroirRecue
          key={`${facture.id}-${facture.statut}`}
          facture={facture}
          factures={donnees.factures}
          onFermer={() => setOuverte(null)}
          onPayer={setAPayer}
        />
      )}
      {aPayer && <FenetrePaiement factures={aPayer} onFermer={() => setAPayer(null)} />}
      {reglages && <Reglages reglages={donnees.reglages} onFermer={() => setReglages(false)} />}
    </Page>
  );
}
