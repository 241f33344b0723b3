#pragma once
// Node linkage: keeps the tree's selected node, the parameter pane and the
// active graph window in step, remembering who started a linkage so that
// its follow-up events do not bounce back to their source.

#include "NcSysRecords.h"

// What the linkage uses of the project tree pane (the pane implements it).
class ILinkagePane {
 public:
  virtual ~ILinkagePane() = default;
  virtual bool HasWindow() const = 0;
  virtual int SelectNode(int projectId, int kind, int dataId) = 0;
  virtual int SelectFirstPrjNode() = 0;
  virtual int SelectCurrentPrj() = 0;
};

class CKYR2LinkageDeal {
 public:
  enum Model { kModelProjectClosed = 1, kModelNodeDeleted = 2, kModelNormal = 3 };

  CKYR2LinkageDeal() = default;
  CKYR2LinkageDeal(const CKYR2LinkageDeal&) = default;
  CKYR2LinkageDeal& operator=(const CKYR2LinkageDeal&) = default;
  ~CKYR2LinkageDeal() = default;

  // 0 double click in the tree, 1 active window changed, 2 double click in
  // the parameter list, 3 select without linkage; other types 0.
  int LinkageDeal(int type, _stNodeMsg* node, ILinkagePane* pane);
  void SetLinkageStatus(int tree, int list);
  void SetLinkageModel(int model) { m_nLinkageModel = model; }

  int DBClickNodeLinkageDeal(_stNodeMsg* node);
  int DBClickParamlistLikageDeal(_stNodeMsg* node);

  int IsTreeStarted() const { return m_nTreeStarted; }
  int IsListStarted() const { return m_nListStarted; }
  int GetLinkageModel() const { return m_nLinkageModel; }
  int GetActiveWindowStatus() const { return m_nActiveWindow; }

 protected:
  int ActiveWindowChangeLikage(ILinkagePane* pane, _stNodeMsg* node);
  int NOLinkageSelectNode(ILinkagePane* pane, _stNodeMsg* node);
  void SetActiveWindowStatus(int flag) { m_nActiveWindow = flag; }
  int DealLinkageSelectNode(_stNodeMsg* node, ILinkagePane* pane);
  int DelNodeModelSelectNode(_stNodeMsg* node, ILinkagePane* pane);
  int ClosePrjModelSelectNode(_stNodeMsg* node, ILinkagePane* pane);

 private:
  int OpenNodeWindow(_stNodeMsg* node);

  int m_nTreeStarted = 0;
  int m_nListStarted = 0;
  int m_nLinkageModel = kModelNormal;
  int m_nActiveWindow = 0;
};
