// The list of the firm's signature requests: key figures, the table, the drawer of one request and
// the request form.
import { useMemo, useState } from "react";
import {
  Bouton,
  Carte,
  Cellule,
  LigneStats,
  Page,
  Squelette,
  Tableau,
  Vide,
  dateCourte,
  formaterEuros,
  sansAccents,
  texteCompte,
  useContexte,
  useIntention,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import { useLignes } from "../../donnees";
import { instantSignature } from "../../ventes/signatures";
import { BadgeSignature } from "./BadgeSignature";
import { DetailSignature } from "./DetailSignature";
import { FaireSigner } from "../partages/FaireSigner";
import {
  chiffresSignatures,
  detailEnAttente,
  libelleType,
  montantDemande,
  partSignee,
  signatureEnAttente,
  signatureExpiree,
  texteDelai,
} from "./modele";
import styles from "./signatures.module.css";
import type { DemandeSignature } from "../../donnees/lignes";

const instantOuZero = (d: string | null | undefined) => instantSignature(d) || 0;
const minuscules = (t: string | null | undefined) => sansAccents(t ?? "").toLowerCase();

const COLONNES: Colonne<DemandeSignature>[] = [
  {
    titre: "Document",
    rendu: (s) => <Cellule titre={s.titre} sous={libelleType(s.type_document)} />,
    tri: (s) => minuscules(s.titre),
    export: (s) => s.titre,
  },
  {
    titre: "Signataire",
    rendu: (s) => <Cellule titre={s.signataire_nom || "—"} sous={s.signataire_email} />,
    tri: (s) => minuscules(s.signataire_nom),
    export: (s) => s.signataire_nom ?? "",
  },
  {
    titre: "Envoyé",
    largeur: 120,
    rendu: (s) => dateCourte(s.envoye_le),
    tri: (s) => instantOuZero(s.envoye_le),
    export: (s) => s.envoye_le ?? "",
  },
  {
    titre: "Statut",
    largeur: 120,
    rendu: (s) => <BadgeSignature s={s} />,
    tri: (s) => (signatureExpiree(s) ? "z" : s.statut),
    export: (s) => (signatureExpiree(s) ? "expire" : s.statut),
  },
  {
    titre: "Signé le",
    largeur: 120,
    rendu: (s) => dateCourte(s.signe_le),
    tri: (s) => instantOuZero(s.signe_le),
    export: (s) => s.signe_le ?? "",
  },
  {
    titre: "Montant",
    largeur: 120,
    nombre: true,
    rendu: (s) => {
      const m = montantDemande(s);
      return m === null ? "—" : formaterEuros(m);
    },
    tri: (s) => montantDemande(s) ?? 0,
    export: (s) => montantDemande(s) ?? "",
  },
];

const FILTRES: FiltreTableau<DemandeSignature>[] = [
  { id: "attente", nom: "En attente", test: (s) => signatureEnAttente(s) },
  { id: "signes", nom: "Signés", test: (s) => s.statut === "signe" },
  { id: "refuses", nom: "Refusés", test: (s) => s.statut === "refuse" },
  { id: "clos", nom: "Annulés ou expirés", test: (s) => s.statut === "annule" || signatureExpiree(s), plus: true },
];

const recherche = (s: DemandeSignature) => [s.titre, s.signataire_nom, s.signataire_email].join(" ");

export function PageSignatures() {
  const { entreprise } = useContexte();
  const { lignes, charge } = useLignes<DemandeSignature>("signatures", entreprise?.id, { ordre: "created_at", desc: true });
  const [ouverte, setOuverte] = useState<string | null>(null);
  const [formulaire, setFormulaire] = useState(false);
  useIntention("signature", () => setFormulaire(true));
  useIntention("ouvrir-signature", (d) => setOuverte((d as { id?: string } | null)?.id ?? null));
  const chiffres = useMemo(() => chiffresSignatures(lignes), [lignes]);
  const demande = ouverte ? lignes.find((s) => s.id === ouverte) : undefined;
  const ouvrirFormulaire = () => setFormulaire(true);

  return (
    <Page
      titre="Signatures"
      actions={
        <Bouton variante="principal" icone="signature" onClick={ouvrirFormulaire}>
          Faire signer un document
        </Bouton>
      }
    >
      {!charge ? (
        <Squelette type="tableau" />
      ) : lignes.length === 0 ? (
        <Carte>
          <Vide
            icone="signature"
            titre="Fais signer tes devis et contrats en ligne"
            texte={
              "Ton client reçoit un lien, lit le document, coche « J'ai lu et j'accepte », signe au doigt " +
              "ou à la souris. Tu es prévenu, le devis passe en « accepté » et tu gardes la preuve " +
              "(heure, IP, empreinte du document)."
            }
            action={
              <>
                <Bouton variante="principal" icone="page" onClick={ouvrirFormulaire}>
                  Importer un PDF à signer
                </Bouton>
                <p className={`doux ${styles.videAide}`}>ou, sur un devis : « Faire signer »</p>
              </>
            }
          />
        </Carte>
      ) : (
        <div className={styles.pile}>
          <LigneStats
            items={[
              { label: "En attente de signature", valeur: String(chiffres.enAttente), detail: detailEnAttente(chiffres.montantEnAttente) },
              { label: "Signés ce mois-ci", valeur: <span className="ton-vert">{chiffres.signesCeMois}</span> },
              chiffres.delaiMedian !== null && { label: "Délai de signature (médian)", valeur: texteDelai(chiffres.delaiMedian) },
              chiffres.reponses > 0 && {
                label: "Signés / réponses",
                valeur: partSignee(chiffres),
                detail: texteCompte(chiffres.reponses, "réponse"),
              },
            ]}
          />
          <Tableau
            lignes={lignes}
            colonnes={COLONNES}
            cle={(s) => s.id}
            recherche={recherche}
            filtres={FILTRES}
            onLigne={(s) => setOuverte(s.id)}
            unite={["demande", "demandes"]}
            exporter={`Signatures ${entreprise?.nom ?? ""}`}
            triInitial={{ col: 2, desc: true }}
            vide="Rien ne correspond"
          />
        </div>
      )}
      {demande && <DetailSignature s={demande} onFermer={() => setOuverte(null)} />}
      {formulaire && <FaireSigner onFermer={() => setFormulaire(false)} />}
    </Page>
  );
}
