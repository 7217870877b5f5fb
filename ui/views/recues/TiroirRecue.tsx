// One received invoice beside a preview of its file: the warnings, the fields to correct, the lines
// read, the history, and the status buttons.
import { useMemo, useState } from "react";
import { estDoublon, useLienLocal } from "../../donnees";
import { extensionDe } from "../../donnees/fichiers";
import {
  Badge,
  Bouton,
  Carte,
  Champ,
  confirmer,
  dateCourte,
  formaterEuros,
  lireNombre,
  MenuActions,
  saisieMontant,
  Tiroir,
  toast,
  sansBlancs,
  useAction,
  useContexte,
  useNomMembre,
} from "../../kit";
import { CATEGORIES } from "../../ventes/depenses";
import { enregistrerCopie, changerStatutRecue, enregistrerRecue, message, supprimerRecue, type OptionsStatut } from "./ecritures";
import { FenetreMotif } from "./fenetres";
import { alertesRecue, estEditable, etatRecue, formatLibelle, noteModifiable, STATUTS_RECUES, type Edition } from "./recues";
import styles from "./recues.module.css";
import type { FactureRecue, StatutRecue } from "../../donnees/lignes";

const TOASTS: Record<StatutRecue, string> = {
  validee: "Validée · ajoutée aux dépenses de la compta",
  a_verifier: "Remise à vérifier · retirée des dépenses",
  refusee: "Refusée",
  litige: "Mise en litige",
  payee: "Payée",
};

const IMAGES = ["png", "jpg", "jpeg", "webp", "heic"];

function edition(f: FactureRecue): Edition {
  return {
    fournisseur_nom: f.fournisseur_nom,
    fournisseur_siren: f.fournisseur_siren,
    fournisseur_tva: f.fournisseur_tva,
    numero: f.numero,
    type_document: f.type_document,
    date_facture: f.date_facture ?? "",
    echeance: f.echeance ?? "",
    montant_ht: saisieMontant(f.montant_ht),
    tva: saisieMontant(f.tva),
    montant_ttc: saisieMontant(f.montant_ttc),
    iban: f.iban,
    categorie: f.categorie,
    libelle: f.libelle,
    note: f.note,
  };
}

function patchDe(e: Edition) {
  return {
    fournisseur_nom: e.fournisseur_nom.trim(),
    fournisseur_siren: sansBlancs(e.fournisseur_siren),
    fournisseur_tva: sansBlancs(e.fournisseur_tva).toUpperCase(),
    numero: e.numero.trim(),
    type_document: e.type_document,
    date_facture: e.date_facture || null,
    echeance: e.echeance || null,
    montant_ht: lireNombre(e.montant_ht),
    tva: lireNombre(e.tva),
    montant_ttc: lireNombre(e.montant_ttc),
    iban: sansBlancs(e.iban).toUpperCase(),
    categorie: e.categorie,
    libelle: e.libelle.trim(),
    note: e.note,
  };
}

const typeApercu = (ext: string) =>
  ext === "pdf" ? "application/pdf" : IMAGES.includes(ext) ? `image/${ext === "jpg" ? "jpeg" : ext}` : "";

function Apercu({ facture }: { facture: FactureRecue }) {
  const nom = facture.fichier_nom || facture.fichier || "";
  const ext = extensionDe(nom);
  const type = typeApercu(ext);
  const lien = useLienLocal(type ? facture.fichier : null, type);
  if (lien && ext === "pdf") return <iframe className={styles.apercu} title="Aperçu de la facture" src={`${lien}#toolbar=0&view=FitH`} />;
  if (lien && IMAGES.includes(ext)) return <img className={styles.apercu} src={lien} alt={nom} />;
  const xml = ext === "xml";
  return (
    <div className={styles.apercuVide}>
      <strong>{xml ? "XML" : (formatLibelle(facture.format) || "PDF").toUpperCase()}</strong>
      <span>
        {xml
          ? "Facture en données seules (pas de PDF) : tout est dans les champs ci-dessous."
          : facture.fichier
            ? "Aperçu en cours de chargement…"
            : "Pas de fichier"}
      </span>
      <span className="doux">{facture.fichier_nom}</span>
    </div>
  );
}

export interface ProprietesTiroir {
  facture: FactureRecue;
  factures: FactureRecue[];
  onFermer: () => void;
  onPayer: (factures: FactureRecue[]) => void;
}

export function TiroirRecue({ facture, factures, onFermer, onPayer }: ProprietesTiroir) {
  const { entreprise } = useContexte();
  const nomMembre = useNomMembre();
  const [e, setE] = useState<Edition>(() => edition(facture));
  const { enCours, agir } = useAction();
  const [motif, setMotif] = useState<"refusee" | "litige" | null>(null);
  const editable = estEditable(facture);
  const initial = useMemo(() => JSON.stringify(patchDe(edition(facture))), [facture]);
  const changes = JSON.stringify(patchDe(e)) !== initial;
  const alertes = alertesRecue(facture, e, factures, entreprise?.tva_applicable !== false);
  const champ = (cle: keyof Edition) => ({
    value: e[cle],
    disabled: cle === "note" ? !noteModifiable(facture) : !editable,
    onChange: (ev: { target: { value: string } }) => setE((avant) => ({ ...avant, [cle]: ev.target.value })),
  });

  async function enregistrer(silencieux: boolean): Promise<boolean> {
    try {
      await enregistrerRecue(facture.id, editable ? patchDe(e) : { note: e.note });
      if (!silencieux) toast("Enregistré");
      return true;
    } catch (err) {
      toast(estDoublon(err) ? "Une autre facture de ce fournisseur porte déjà ce numéro." : message(err));
      return false;
    }
  }

  async function changer(s: StatutRecue, options: OptionsStatut = {}) {
    await agir(async () => {
      if (changes && editable && !(await enregistrer(true))) return;
      await changerStatutRecue(facture, s, { ...options, cat: e.categorie || facture.categorie });
      toast(TOASTS[s]);
    });
  }

  async function copier() {
    try {
      if (await enregistrerCopie(facture)) toast("Copie enregistrée");
    } catch (err) {
      toast(message(err));
    }
  }

  async function effacer() {
    if (
      !(await confirmer(
        `Supprimer la facture ${facture.numero} de ${facture.fournisseur_nom || "ce fournisseur"} ? Le fichier est supprimé aussi.`,
      ))
    )
      return;
    try {
      await supprimerRecue(facture);
      toast("Supprimée");
      onFermer();
    } catch (err) {
      toast(message(err));
    }
  }

  const s = facture.statut;
  const etat = etatRecue(facture);
  const lignes = facture.donnees?.lignes ?? [];
  const boutonEnregistrer = noteModifiable(facture) && (
    <Bouton disabled={!changes || enCours} onClick={() => void enregistrer(false)}>
      Enregistrer
    </Bouton>
  );
  const pied =
    s === "payee" ? (
      <>
        <span className="doux">
          Payée le {dateCourte(facture.payee_le)}
          {facture.depense_id ? " · dans les dépenses de la compta" : ""}
        </span>
        {boutonEnregistrer}
      </>
    ) : (
      <>
        {boutonEnregistrer}
        {s === "a_verifier" && (
          <Bouton
            variante="principal"
            icone="check"
            disabled={enCours || lireNombre(e.montant_ttc) === 0 || !e.fournisseur_nom.trim()}
            onClick={() => void changer("validee")}
          >
            Valider
          </Bouton>
        )}
        {s === "litige" && (
          <Bouton variante="principal" disabled={enCours} onClick={() => void changer("validee")}>
            Litige réglé : valider
          </Bouton>
        )}
        {s === "validee" && (
          <Bouton variante="principal" icone="euro" disabled={enCours} onClick={() => onPayer([facture])}>
            Marquer payée
          </Bouton>
        )}
        {s === "refusee" && (
          <Bouton disabled={enCours} onClick={() => void changer("a_verifier")}>
            Remettre à vérifier
          </Bouton>
        )}
      </>
    );

  return (
    <Tiroir
      titre={facture.fournisseur_nom || "Facture reçue"}
      onFermer={onFermer}
      actions={
        <MenuActions
          items={[
            !!facture.fichier && { nom: "Enregistrer une copie", icone: "telecharger", action: () => void copier() },
            "-",
            ["validee", "litige", "refusee"].includes(s) && {
              nom: "Remettre à vérifier",
              icone: "crayon",
              action: () => void changer("a_verifier"),
              aide: facture.depense_id ? "La dépense est retirée de la compta" : undefined,
            },
            !["litige", "refusee", "payee"].includes(s) && { nom: "Mettre en litige", icone: "bulle", action: () => setMotif("litige") },
            !["refusee", "payee"].includes(s) && { nom: "Refuser", icone: "fermer", action: () => setMotif("refusee") },
            "-",
            (s === "a_verifier" || s === "refusee") &&
              !facture.depense_id && { nom: "Supprimer", icone: "poubelle", danger: true, action: () => void effacer() },
          ]}
        />
      }
    >
      <div className={styles.tiroir}>
        <Apercu facture={facture} />
        <p className={styles.etat}>
          <Badge ton={etat.ton}>{etat.texte}</Badge>{" "}
          <span className="doux">
            {formatLibelle(facture.format)}
            {facture.profil ? ` · profil ${facture.profil}` : ""}
            {facture.lu_auto ? " · champs lus dans les données de la facture" : ""}
          </span>
        </p>
        {(s === "refusee" || s === "litige") && facture.motif && (
          <p>
            <strong>Motif :</strong> {facture.motif}
          </p>
        )}
        {alertes.length > 0 && (
          <ul className={styles.alertes}>
            {alertes.map((a) => (
              <li key={a.texte} className={a.ton ? styles[a.ton] : undefined}>
                {a.texte}
              </li>
            ))}
          </ul>
        )}
        <Carte titre="Facture">
          {!editable && (
            <p className="doux">
              Facture validée : pour changer un montant, remets-la « à vérifier » (menu ⋯). La dépense de la compta suivra.
            </p>
          )}
          <div className={styles.champs}>
            <Champ label="Fournisseur" large>
              <input placeholder="Nom du fournisseur" {...champ("fournisseur_nom")} />
            </Champ>
            <Champ label="SIREN">
              <input placeholder="9 chiffres" {...champ("fournisseur_siren")} />
            </Champ>
            <Champ label="N° de TVA">
              <input placeholder="FR…" {...champ("fournisseur_tva")} />
            </Champ>
            <Champ label="Numéro">
              <input placeholder="N° de la facture" {...champ("numero")} />
            </Champ>
            <Champ label="Type">
              <select {...champ("type_document")}>
                <option value="facture">Facture</option>
                <option value="avoir">Avoir (remboursement)</option>
                <option value="acompte">Facture d'acompte</option>
              </select>
            </Champ>
            <Champ label="Date">
              <input type="date" {...champ("date_facture")} />
            </Champ>
            <Champ label="Échéance">
              <input type="date" {...champ("echeance")} />
            </Champ>
            <Champ label="Montant HT">
              <input inputMode="decimal" {...champ("montant_ht")} />
            </Champ>
            <Champ label="TVA">
              <input inputMode="decimal" {...champ("tva")} />
            </Champ>
            <Champ label="Montant TTC">
              <input inputMode="decimal" {...champ("montant_ttc")} />
            </Champ>
            <Champ label="Catégorie (compta)">
              <select {...champ("categorie")}>
                {[...new Set([...CATEGORIES, e.categorie].filter(Boolean))].map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
              </select>
            </Champ>
            <Champ label="IBAN du fournisseur" large>
              <input placeholder="FR76…" {...champ("iban")} />
            </Champ>
            <Champ label="Libellé dans la compta" large>
              <input placeholder={`Facture ${e.numero || "…"} · ${e.fournisseur_nom || "fournisseur"}`} {...champ("libelle")} />
            </Champ>
            <Champ label="Note" large>
              <textarea rows={2} {...champ("note")} />
            </Champ>
          </div>
        </Carte>
        {lignes.length > 0 && (
          <Carte titre={`Lignes lues (${lignes.length})`}>
            <ul className={styles.lignes}>
              {lignes.map((l, i) => (
                <li key={i}>
                  <span>
                    {l.designation || "—"}
                    {l.quantite ? ` × ${l.quantite}` : ""}
                    {l.tva !== null && l.tva !== undefined ? ` · ${l.tva} %` : ""}
                  </span>
                  <span>{formaterEuros(l.montant_ht)} HT</span>
                </li>
              ))}
            </ul>
          </Carte>
        )}
        {(facture.historique?.length ?? 0) > 0 && (
          <Carte titre="Historique">
            <ul className={styles.lignes}>
              <li>
                {dateCourte(facture.created_at)} Déposée
                {facture.cree_par && nomMembre(facture.cree_par) ? ` par ${nomMembre(facture.cree_par)}` : ""}
              </li>
              {facture.historique?.map((h, i) => (
                <li key={i}>
                  {dateCourte(h.le)} {STATUTS_RECUES[h.statut] ?? h.statut}
                  {h.par && nomMembre(h.par) ? ` par ${nomMembre(h.par)}` : ""}
                  {h.motif ? ` · ${h.motif}` : ""}
                </li>
              ))}
            </ul>
          </Carte>
        )}
        <footer className={styles.pied}>{pied}</footer>
      </div>
      {motif && (
        <FenetreMotif
          type={motif}
          onFermer={() => setMotif(null)}
          onOk={(m) => {
            setMotif(null);
            void changer(motif, { motif: m });
          }}
        />
      )}
    </Tiroir>
  );
}
